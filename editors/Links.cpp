/*
 * Opening a link goes through one replaceable function, created on first use; while it is empty,
 * QDesktopServices opens the URL.
 */
#include "editors/Links.h"

#include <QDesktopServices>

namespace qlr {

namespace {
std::function<void(const QUrl&)>& opener()
{
    static std::function<void(const QUrl&)> f;
    return f;
}
}  // namespace

void OpenLink(const QUrl& url)
{
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
}

void SetLinkOpener(std::function<void(const QUrl&)> f)
{
    opener() = std::move(f);
}

}  // namespace qlr
