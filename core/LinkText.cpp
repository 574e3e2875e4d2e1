/*
 * Keeps the link pattern, compiled once on first use, and turns a clicked link text into a URL
 * only for web and mail schemes.
 */
#include "core/LinkText.h"

namespace qlr {

const QRegularExpression& LinkPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"((?:\b(?:https?|ftp|file|news|nntp|telnet|gopher|wais|prospero|notes)://)"
                       R"(|\bmailto:|\bwww\.)[^\s<>"]*[^\s<>".,;:!?'()\[\]{}])"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

std::optional<QUrl> OpenableLink(const QString& linkText)
{
    QString text = linkText.trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // A mailto with nothing after the colon, or a web URL without a host, is refused.
    if (scheme == QLatin1String("mailto"))
        return url.path().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    return std::nullopt;
}

}  // namespace qlr
