/*
 * Turns the version file's raw bytes into a version string and decides whether the automatic check
 * is due, using the last-check time the settings keep as text. VersionBodyText and then
 * ReadVersionFile run on a downloaded body. CheckTimeText writes the time that ParseCheckTime
 * reads back; both build their format from the locale, with a fixed 24-hour form as the fallback
 * when reading. PlanAutoCheck combines that parse with the day count and the frequency limit.
 */
#include "update/UpdateRules.h"

#include <QRegularExpression>

namespace qlr {

QString VersionBodyText(const QByteArray& raw)
{
    // Each 1025-byte chunk is cut at its own first zero byte, and the next chunk starts afresh.
    // For 2000 bytes with a zero at byte 10, bytes 0 to 9 are kept, then bytes 1025 to 1999 up to
    // their own first zero.
    constexpr int kChunk = 1025;
    QByteArray text;
    for (qsizetype at = 0; at < raw.size(); at += kChunk) {
        const QByteArray chunk = raw.mid(at, kChunk);
        const qsizetype zero = chunk.indexOf('\0');
        text += zero < 0 ? chunk : chunk.left(zero);
    }
    return QString::fromUtf8(text);
}

VersionFileInfo ReadVersionFile(const QString& body)
{
    // A line end after the version is kept: it makes the version differ
    // from the program's own, as the server wrote it.
    static const QRegularExpression kVersion(QStringLiteral("\\A[0-9]+(\\.[0-9]+)*(\r\n|\r|\n)?\\z"));
    VersionFileInfo info;
    if (!body.startsWith(QLatin1String("QLR")))
        return info;
    // mid(4) skips "QLR" and one more character of any kind, so "QLR 5.0.9" and "QLR-5.0.9" both
    // give "5.0.9". A body of just "QLR" leaves an empty string that the pattern refuses.
    const QString version = body.mid(4);
    // The limit counts the kept line end, so a 31-character version followed by "\r\n" (33
    // characters) is refused.
    if (version.size() > kVersionTextLimit || !kVersion.match(version).hasMatch())
        return info;
    info.usable = true;
    info.version = version;
    return info;
}

namespace {

QString CheckTimeFormat(const QLocale& locale)
{
    // The zone name ("t") would not read back reliably, so it is left out.
    QString time;
    bool quoted = false;
    // Quote characters flip the quoted state and are themselves kept, so a 't' inside quotes
    // survives while each bare 't' is dropped; trimmed() then removes the space left before it.
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        time += c;
    }
    // The date part is fixed and does not depend on the locale; only the time part follows it.
    return QStringLiteral("MM/dd/yyyy ") + time.trimmed();
}

}  // namespace

QString CheckTimeText(const QDateTime& at, const QLocale& locale)
{
    return locale.toString(at, CheckTimeFormat(locale));
}

QDateTime ParseCheckTime(const QString& text, const QLocale& locale)
{
    QDateTime at = locale.toDateTime(text.trimmed(), CheckTimeFormat(locale));
    if (!at.isValid())  // written under another locale's long time form
        at = QDateTime::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy H:mm:ss"));
    return at;
}

int WholeDaysBetween(const QDateTime& from, const QDateTime& to)
{
    // qAbs makes the order of the arguments irrelevant, and the division truncates, so 47 hours
    // count as 1 day.
    return int(qAbs(from.secsTo(to)) / 86400);
}

int FrequencyLimitDays(int frequency)
{
    switch (frequency) {
        case FrequencyDaily:
            return 1;
        case FrequencyMonthly:
            return 30;
        // Weekly and any other value, FrequencyUnset included, get 7.
        default:
            return 7;
    }
}

AutoCheckPlan PlanAutoCheck(int frequency, const QString& lastCheck, const QDateTime& now, const QLocale& locale)
{
    const QDateTime last = ParseCheckTime(lastCheck, locale);
    if (!last.isValid())
        return AutoCheckPlan::CheckUnreadable;
    // The day count must exceed the limit: with a weekly setting, 7 whole days since the last
    // check still skip, and 8 check.
    return WholeDaysBetween(last, now) > FrequencyLimitDays(frequency) ? AutoCheckPlan::Check : AutoCheckPlan::Skip;
}

}  // namespace qlr
