#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qlr {

// The program's own version, as the version file on the server names it.
inline const QString kProgramVersion = QStringLiteral("5.0.8");

// The most each download may bring. A version file is one short line; the
// program file and the user guide are a few megabytes. These bounds sit far
// above the real sizes and stop a broken or hostile server from filling the
// memory or the journal's disk; what goes past them is refused as it arrives.
inline constexpr qint64 kVersionFileLimit = 256;
inline constexpr qint64 kSignatureFileLimit = 1024;
inline constexpr qint64 kManifestFileLimit = 4096;
inline constexpr qint64 kProgramFileLimit = qint64(256) * 1024 * 1024;
inline constexpr qint64 kUserGuideLimit = qint64(256) * 1024 * 1024;
// The longest version a version file may name.
inline constexpr int kVersionTextLimit = 32;

struct DownloadLimits {
    qint64 versionFile = kVersionFileLimit;
    qint64 signature = kSignatureFileLimit;
    qint64 program = kProgramFileLimit;
    qint64 userGuide = kUserGuideLimit;
    qint64 manifest = kManifestFileLimit;
};

// The frequency choices of the options dialog; -1 means the first-run
// questions have not been asked yet.
enum UpdateFrequency { FrequencyUnset = -1, FrequencyDaily = 0, FrequencyWeekly = 1, FrequencyMonthly = 2 };

// The version file's body as text: the bytes are taken in chunks of 1025,
// each chunk up to its first zero byte.
QString VersionBodyText(const QByteArray& raw);

struct VersionFileInfo {
    // The body starts with "QLR" and names a version: one short line of
    // digits and dots, at most one line end after it.
    bool usable = false;
    QString version;  // from the fifth character to the end, line end and all
};
VersionFileInfo ReadVersionFile(const QString& body);

// When the last check ran, as the settings keep it: the process's short date
// form "MM/dd/yyyy" and the locale's long time form without a zone name.
QString CheckTimeText(const QDateTime& at, const QLocale& locale = QLocale());
// An invalid result when the text is no such time (as with "Never").
QDateTime ParseCheckTime(const QString& text, const QLocale& locale = QLocale());

// Whole days from one time to another, whichever comes first.
int WholeDaysBetween(const QDateTime& from, const QDateTime& to);
// Days that must be exceeded before the next automatic check: 1, 7 or 30.
int FrequencyLimitDays(int frequency);

enum class AutoCheckPlan {
    Skip,             // not due yet
    Check,            // due
    CheckUnreadable,  // the last check time does not read as a time: check
};
AutoCheckPlan PlanAutoCheck(int frequency, const QString& lastCheck, const QDateTime& now,
                            const QLocale& locale = QLocale());

}  // namespace qlr
