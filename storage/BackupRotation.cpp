/*
 * Names automatic backup files after the minute they were made, parses such names back, tells
 * whether a day's backup is due and picks which backups thinning removes. BackupsToRemove() relies
 * on ParseBackupFileName() to leave every file of another form alone. It also relies on the
 * BackupStamp ordering to sort backups newest first.
 */
#include "storage/BackupRotation.h"

#include "core/ProgramTitle.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>
#include <vector>

namespace qlr {

QString BackupFileNameFor(const BackupStamp& stamp)
{
    QString name = kProgramTitle + QLatin1Char(' ') + stamp.at.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    // The first backup of a minute carries no number; the second gets (2).
    if (stamp.sequence > 1)
        name += QStringLiteral(" (%1)").arg(stamp.sequence);
    if (stamp.beforeRestore)
        name += QStringLiteral(" before restore");
    return name + QStringLiteral(".db");
}

std::optional<BackupStamp> ParseBackupFileName(const QString& fileName)
{
    // Built once, with the title escaped and the pattern anchored. The number group admits only 2
    // to 999999 without leading zeros, so (1) and (02) never match.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kProgramTitle)
        + QStringLiteral(R"( (\d{4})-(\d{2})-(\d{2}) (\d{2})(\d{2})(?: \(([2-9]|[1-9]\d{1,5})\))?( before restore)?\.db)")));
    const QRegularExpressionMatch m = form.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    // Fields that fit the pattern but not the calendar, such as month 13 or hour 24, give no
    // stamp.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    BackupStamp stamp{QDateTime(date, time), 1};
    if (m.hasCaptured(6))
        stamp.sequence = m.captured(6).toInt();
    stamp.beforeRestore = m.hasCaptured(7);
    // Only the form this program writes: "05", never "5", and no "(1)".
    if (BackupFileNameFor(stamp) != fileName)
        return std::nullopt;
    return stamp;
}

bool DailyBackupDue(const std::optional<QDate>& lastAutomatic, const QDate& today)
{
    // Any other day counts, an earlier one too. An absent or invalid date makes a backup due.
    return !lastAutomatic || !lastAutomatic->isValid() || *lastAutomatic != today;
}

QStringList BackupsToRemove(const QStringList& fileNames, const QDateTime& now, const BackupKeep& keep)
{
    struct Backup {
        BackupStamp stamp;
        QString name;
    };
    std::vector<Backup> backups;
    // Future-dated and before-restore backups are never collected, so they are never removed.
    for (const QString& name : fileNames)
        if (const std::optional<BackupStamp> s = ParseBackupFileName(name); s && s->at <= now && !s->beforeRestore)
            backups.push_back({*s, name});
    // Newest first: the first of each day, week and month met is its newest.
    std::sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) { return b.stamp < a.stamp; });

    std::vector<bool> kept(backups.size(), false);
    if (!backups.empty())
        kept[0] = true;
    // Walks newest first and keeps a backup when its period is met for the first time, stopping
    // after count distinct periods. With daily 7 and backups on 8 days, the oldest day's backup is
    // kept only if the weekly or monthly rule takes it.
    auto keepNewestOf = [&](int count, auto period) {
        std::set<qint64> seen;
        for (std::size_t i = 0; i < backups.size() && int(seen.size()) < count; ++i)
            if (seen.insert(period(backups[i].stamp.at.date())).second)
                kept[i] = true;
    };
    keepNewestOf(keep.daily, [](const QDate& d) { return d.toJulianDay(); });
    keepNewestOf(keep.weekly, [](const QDate& d) {
        int year = 0;
        const int week = d.weekNumber(&year);
        // ISO week year times 100 plus the week number: week 3 of year Y gives Y*100 + 3,
        // different from every other week.
        return qint64(year) * 100 + week;
    });
    keepNewestOf(keep.monthly, [](const QDate& d) { return qint64(d.year()) * 100 + d.month(); });

    QStringList remove;
    // Only backups that were parsed and not kept are listed.
    for (std::size_t i = 0; i < backups.size(); ++i)
        if (!kept[i])
            remove.append(backups[i].name);
    return remove;
}

}  // namespace qlr
