#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qlr {

// The program's own version, as the version file on the server names it.
inline const QString kProgramVersion = QStringLiteral("5.0.8");

// The frequency choices of the options dialog; -1 means the first-run
// questions have not been asked yet.
enum UpdateFrequency { FrequencyUnset = -1, FrequencyDaily = 0, FrequencyWeekly = 1, FrequencyMonthly = 2 };

// The version file's body as text: the bytes are taken in chunks of 1025,
// each chunk up to its first zero byte.
QString VersionBodyText(const QByteArray& raw);

struct VersionFileInfo {
    bool usable = false;  // the body starts with "QLR"
    QString version;      // from the fifth character to the end, line ends and all
};
VersionFileInfo ReadVersionFile(const QString& body);

// Any version other than the program's own, character for character, is an
// update: there is no ordering of versions.
bool IsOtherVersion(const QString& version);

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
    Skip,              // not due yet
    Check,             // due
    CheckUnreadable,   // the last check time does not read as a time: check
};
AutoCheckPlan PlanAutoCheck(int frequency, const QString& lastCheck, const QDateTime& now,
                            const QLocale& locale = QLocale());

}  // namespace qlr
