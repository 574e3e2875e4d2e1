#include "print/core/DayExport.h"

#include "core/SafeFile.h"
#include "print/core/PrintedDocument.h"
#include "storage/Connection.h"
#include "storage/SearchReader.h"
#include "storage/StrongCipher.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <optional>

namespace qlr {
namespace {

// The day's rich text, or nothing for a day stored empty. Throws DbError, or
// CipherError for a text the key does not read.
std::optional<QByteArray> readDay(TSearchReader& reader, const TextKey& key, const QString& dateKey)
{
    const QByteArray stored = reader.EntryText(dateKey);
    if (stored.isEmpty())
        return std::nullopt;
    // Under a wrong key deciphering gives noise; only the marker tells.
    std::optional<QByteArray> rich = DecipherEntry(stored, key, TextIdentity::Day(dateKey));
    if (!rich)
        throw CipherError("the text does not decipher under the pass phrase");
    return rich;
}

// Where the first line of a block starts, from the top of the document.
qreal firstLineTop(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    return layout->position().y() + (layout->lineCount() > 0 ? layout->lineAt(0).y() : 0);
}

}  // namespace

TPageFlow::TPageFlow(const QSizeF& printable, Hooks hooks) : printable_(printable), hooks_(std::move(hooks)) {}

bool TPageFlow::AddDay(const QString& dateKey, const QByteArray& richText)
{
    if (stopped_)
        return false;
    pending_.push_back({dateKey, richText});
    newBytes_ += richText.size();
    if (newBytes_ < stretchBytes_)
        return true;
    return layOutStretch(false);
}

bool TPageFlow::Finish()
{
    return !stopped_ && layOutStretch(true);
}

bool TPageFlow::layOutStretch(bool last)
{
    newBytes_ = 0;
    TCombinedDays stretch;
    std::vector<Day> kept;
    kept.reserve(pending_.size());
    for (Day& d : pending_) {
        if (kept.size() % 32 == 31 && hooks_.layingOut && !hooks_.layingOut()) {
            stopped_ = true;
            return false;
        }
        if (!stretch.AddDay(d.key, d.rich))
            continue;
        if (!d.counted) {
            d.counted = true;
            ++days_;
        }
        kept.push_back(std::move(d));
    }
    pending_ = std::move(kept);
    if (pending_.empty())
        return true;

    QTextDocument& doc = stretch.document();
    // The first title starts where the page flow left it, under an empty
    // paragraph of exactly that height.
    const int shift = lead_ > 0 ? 1 : 0;
    if (shift) {
        QTextCursor c(&doc);
        const QTextBlockFormat titleFormat = c.blockFormat();
        c.insertBlock(titleFormat, leadChar_);
        c.movePosition(QTextCursor::Start);
        QTextBlockFormat lead;
        lead.setLineHeight(lead_, QTextBlockFormat::FixedHeight);
        c.setBlockFormat(lead);
    }
    LayOutOnPages(&doc, printable_);
    // The layout goes on a few pages at a time (Qt's own steps, which grow), so
    // that stopping is heard during it.
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const qreal step = 8 * PagePitch(&doc);
    const int end = doc.characterCount() - 1;
    for (qreal y = step;; y += step) {
        const int reached = layout->hitTest(QPointF(0, y), Qt::FuzzyHit);
        if (hooks_.layingOut && !hooks_.layingOut()) {
            stopped_ = true;
            return false;
        }
        if (reached >= end || doc.lastBlock().layout()->lineCount() > 0)
            break;
    }
    SettlePageLayout(&doc);
    const int pageCount = doc.pageCount();
    if (hooks_.layingOut && !hooks_.layingOut()) {
        stopped_ = true;
        return false;
    }

    // Every page but the last is complete: later days begin on the last one at
    // the earliest. The next stretch starts with the latest day whose title lies
    // before the last page, at the same height on its page, so that the pages
    // from its title on come out as they would in one document; the pages it
    // repeats are not printed again.
    int printUpTo = last ? pageCount : pageCount - 1;
    size_t next = 0;
    qreal nextLead = lead_;
    int nextSkip = skip_;
    if (!last) {
        const qreal pitch = PagePitch(&doc);
        for (size_t i = pending_.size(); i-- > 0;) {
            const QTextBlock title = doc.findBlock(stretch.TitlePosition(int(i)) + shift);
            const qreal top = firstLineTop(title);
            const int page = int(std::floor(top / pitch));
            if (page >= printUpTo)
                continue;
            next = i;
            nextLead = top - page * pitch;
            nextSkip = std::max(skip_, printUpTo) - page;
            leadChar_ = title.charFormat();
            break;
        }
    }
    for (int p = skip_; p < printUpTo; ++p) {
        if (!hooks_.printPage(doc, p)) {
            stopped_ = true;
            return false;
        }
        ++pages_;
    }
    lead_ = nextLead;
    skip_ = nextSkip;
    if (last)
        pending_.clear();
    else
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(next));
    return true;
}

ExportResult ExportDays(TSearchReader& reader, const TextKey& key, const std::vector<QString>& keys,
                        ExportFormat format, const QString& path, const ExportReport& report)
{
    using End = ExportResult::End;
    ExportResult r;
    ExportStep step;
    step.totalDays = int(keys.size());
    auto tell = [&](ExportPhase phase) {
        step.phase = phase;
        return !report || report(step);
    };
    auto ended = [&](End end) {
        r.end = end;
        r.pages = step.pages;
        return r;
    };

    if (format != ExportFormat::Pdf) {
        TCombinedDays combined;
        try {
            for (const QString& k : keys) {
                r.failedKey = k;
                if (const std::optional<QByteArray> rich = readDay(reader, key, k))
                    combined.AddDay(k, *rich);
                ++step.days;
                if (!tell(ExportPhase::Reading))
                    return ended(End::Stopped);
            }
        } catch (...) {
            r.failure = std::current_exception();
            return ended(End::ReadFailed);
        }
        r.failedKey.clear();
        if (combined.DayCount() == 0)
            return ended(End::NoText);
        if (!tell(ExportPhase::LayingOut))
            return ended(End::Stopped);
        const QByteArray bytes = combined.Encoded(format);
        if (!tell(ExportPhase::LayingOut))
            return ended(End::Stopped);
        if (!ReplaceFileContents(path, bytes, &r.error))
            return ended(End::WriteFailed);
        r.days = combined.DayCount();
        return ended(End::Written);
    }

    // The printer writes its file as it goes. It writes beside the target, under a name
    // that says the file is unfinished and that only this user can read, so that the
    // journal's text never lands in a shared temporary folder and a failure, a stop (or a
    // kill) leaves the old file whole; the finished file then takes the target's place in
    // one rename. What killed runs left there goes first.
    RemoveUnfinishedFiles(QFileInfo(path).absolutePath());
    UnfinishedFile printed(path);
    if (!printed.create(&r.error))
        return ended(End::WriteFailed);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed.writerPath());
    printer.setDocName(QFileInfo(path).completeBaseName());
    SetPrintMargins(&printer);
    const qreal scale = qreal(printer.resolution()) / kLayoutDpi;

    QPainter painter;
    TPageFlow::Hooks hooks;
    hooks.printPage = [&](QTextDocument& doc, int index) {
        if (!painter.isActive()) {
            if (!painter.begin(&printer)) {
                r.error = QStringLiteral("The file \"%1\" could not be written.").arg(printed.path());
                return false;
            }
            painter.scale(scale, scale);
        } else if (!printer.newPage()) {
            r.error = QStringLiteral("The printer reported an error while printing.");
            return false;
        }
        PaintPage(painter, &doc, index);
        ++step.pages;
        return tell(ExportPhase::Printing);
    };
    hooks.layingOut = [&] { return tell(ExportPhase::LayingOut); };
    TPageFlow flow(PrintableRect(printer).size(), std::move(hooks));

    auto stopped = [&] { return ended(r.error.isEmpty() ? End::Stopped : End::WriteFailed); };
    try {
        for (const QString& k : keys) {
            r.failedKey = k;
            const std::optional<QByteArray> rich = readDay(reader, key, k);
            if (rich && !flow.AddDay(k, *rich))
                return stopped();
            ++step.days;
            if (!tell(ExportPhase::Reading))
                return ended(End::Stopped);
        }
    } catch (...) {
        r.failure = std::current_exception();
        return ended(End::ReadFailed);
    }
    r.failedKey.clear();
    if (!flow.Finish())
        return stopped();
    if (flow.DayCount() == 0)
        return ended(End::NoText);
    const bool closed = painter.end();
    if (!closed || printer.printerState() == QPrinter::Error) {
        r.error = QStringLiteral("The printer reported an error while printing.");
        return ended(End::WriteFailed);
    }
    if (!printed.finish(UnfinishedFile::Placing::Replace, 0644, &r.error))
        return ended(End::WriteFailed);
    r.days = flow.DayCount();
    return ended(End::Written);
}

ExportResult RunExportJob(const ExportJob& job, const ExportReport& report)
{
    try {
        Connection connection;
        connection.open(job.journal, true);
        TSearchReader reader(connection);
        return ExportDays(reader, *job.key, job.keys, job.format, job.path, report);
    } catch (...) {
        ExportResult r;
        r.end = ExportResult::End::ReadFailed;
        r.failure = std::current_exception();
        return r;
    }
}

}  // namespace qlr
