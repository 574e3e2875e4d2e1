#pragma once
// The export of a run of days into one file, from the journal's rows to the
// finished file, on whatever thread runs it: it reports where it is and stops
// when told to. A PDF is laid out and printed a stretch of days at a time,
// the pages running on from one stretch to the next as in one document, so
// that twenty years never sit in memory at once and the first pages are
// written while the later days are still being read.
#include "print/core/CombinedDays.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>

#include <exception>
#include <functional>
#include <vector>

class QTextDocument;

namespace qlr {

class TSearchReader;
class TextKey;

enum class ExportPhase { Reading, LayingOut, Printing };

// Where an export is. The days are counted as read; the pages as written.
struct ExportStep {
    ExportPhase phase = ExportPhase::Reading;
    int days = 0;
    int totalDays = 0;
    int pages = 0;
};

// Told of each step, often and from the exporting thread; false stops the
// export at once, with nothing written.
using ExportReport = std::function<bool(const ExportStep&)>;

struct ExportResult {
    enum class End {
        Written,
        Stopped,      // the report said stop: nothing written
        NoText,       // no day in the range holds text: nothing written
        ReadFailed,   // `failure` names why, `failedKey` the day: nothing written
        WriteFailed,  // `error` says why: nothing written, a replaced file left whole
    };
    End end = End::Written;
    int days = 0;   // days with text in the file
    int pages = 0;  // PDF pages written
    QString failedKey;
    std::exception_ptr failure;
    QString error;
};

// Reads, deciphers and writes the days of `keys` (oldest first) into one file
// of `format` at `path`, replacing a file there only once the new one is
// complete. Never throws: every failure is in the result.
ExportResult ExportDays(TSearchReader& reader, const TextKey& key, const std::vector<QString>& keys,
                        ExportFormat format, const QString& path, const ExportReport& report = {});

// An export as a job for another thread: the journal file it reads through a
// connection of its own (a connection serves only the thread that opened it),
// the key its texts are read with, and what to write where.
struct ExportJob {
    QString journal;
    const TextKey* key = nullptr;  // kept unchanged by the caller until the job ends
    std::vector<QString> keys;
    ExportFormat format = ExportFormat::Pdf;
    QString path;
};

// Opens the journal read-only and runs ExportDays. Never throws: a journal
// that does not open is a ReadFailed without a day.
ExportResult RunExportJob(const ExportJob& job, const ExportReport& report = {});

// Days laid out on pages of one size a stretch at a time, each page handed on
// as soon as nothing later can change it. Pages come out exactly as the days
// laid out in one TCombinedDays document would give them: the next stretch
// starts with a day at the height on its page where the one before left it.
class TPageFlow {
public:
    struct Hooks {
        // Paints page `index` (from 0) of the laid-out stretch; false stops.
        std::function<bool(QTextDocument& stretch, int index)> printPage;
        // Asked now and then while a stretch is laid out; false stops.
        std::function<bool()> layingOut;
    };
    // `printable`: the pages' printable area in layout pixels (PrintableRect).
    TPageFlow(const QSizeF& printable, Hooks hooks);

    // A stretch is laid out once this much rich text has come since the last
    // one (pictures count with their bytes, so they make stretches short).
    void setStretchBytes(qsizetype bytes) { stretchBytes_ = bytes; }

    // Adds the next day (a day without text is left out); false once stopped.
    bool AddDay(const QString& dateKey, const QByteArray& richText);
    // Lays out and prints what is left; false when stopped.
    bool Finish();

    int DayCount() const { return days_; }
    int PageCount() const { return pages_; }

private:
    bool layOutStretch(bool last);

    struct Day {
        QString key;
        QByteArray rich;
        bool counted = false;
    };
    QSizeF printable_;
    Hooks hooks_;
    qsizetype stretchBytes_ = 1024 * 1024;
    qsizetype newBytes_ = 0;
    std::vector<Day> pending_;  // the stretch's days: those whose pages are not all printed
    qreal lead_ = 0;            // the height on its page at which the first pending day's title starts
    QTextCharFormat leadChar_;  // and the character format its paragraph had there
    int skip_ = 0;              // the stretch's first pages, printed with the stretch before
    int days_ = 0;
    int pages_ = 0;
    bool stopped_ = false;
};

}  // namespace qlr
