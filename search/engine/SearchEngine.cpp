/*
 * Turns search text into terms, picks out the text lines of a laid-out document that hold them,
 * makes hit rows from those lines, and walks the whole journal to list them. TJournalSearch::walk
 * reads records in visiting order into a bounded queue. Helper threads decipher and search each
 * record through search() and the const TRecordSearch::HitsOf. The walking thread takes finished
 * records from the front, so rows are listed in visiting order whichever helper finishes first.
 * TRecordSearch::List, called only from the walking thread, keeps the counters for rows, bytes,
 * records and colour, and sets full_ once a limit is reached. The queue, nextToSearch,
 * firstInQueue and finished are shared under one mutex.
 */
#include "search/engine/SearchEngine.h"

#include "search/engine/ParagraphLines.h"

#include "editors/rtf/RtfCodec.h"
#include "storage/DateKeys.h"
#include "storage/SearchReader.h"

#include <QAbstractTextDocumentLayout>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <QHash>
#include <QThread>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace qlr {

namespace {

// Control characters and the space count as separators. NUL is outside the range; SearchTermList
// stops at the first NUL anyway.
bool isSeparator(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}
// Only A–Z and a–z count as letters. For the whole-word test in FindTermInLine, digits, accented
// letters and letters of other scripts therefore count as word boundaries.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Whether AsciiUpper(text) holds `term` (given in that case), without making
// the upper-case copy: a search tests every record's whole text so.
bool HoldsInAsciiUpper(QStringView text, QStringView term)
{
    const qsizetype n = term.size();
    if (n == 0)
        return true;
    auto upper = [](char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - ('a' - 'A')) : c; };
    const char16_t* t = text.utf16();
    const char16_t* u = term.utf16();
    const char16_t first = u[0];
    // The term is already upper-cased, so its first unit is tried both as given and in lower case.
    // Later units are upper-cased from the text. Example: text "xab" and term "AB": at i=1, 'a'
    // equals firstLower and upper('b') equals 'B', so the result is true.
    const char16_t firstLower = first >= 'A' && first <= 'Z' ? char16_t(first + ('a' - 'A')) : first;
    // When the term is longer than the text, last is negative and the loop never runs, so the
    // result is false.
    for (qsizetype i = 0, last = text.size() - n; i <= last; ++i) {
        if (t[i] != first && t[i] != firstLower)
            continue;
        qsizetype k = 1;
        while (k < n && upper(t[i + k]) == u[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

}  // namespace

// Only a–z are raised; accented and non-Latin letters keep their case. Case-insensitive matching
// throughout this file therefore folds ASCII only.
QString AsciiUpper(QString text)
{
    for (QChar& c : text)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - ('a' - 'A')));
    return text;
}

// Example: the text foo, "a ""b""" foo gives FOO and A "B" when case is ignored. A doubled quote
// inside a phrase stands for one quote, and the second foo is dropped as a duplicate. Duplicates
// are checked after upper-casing, so foo and FOO make one term. A phrase with no closing quote
// runs to the end of the text.
QStringList SearchTermList(const QString& text, bool caseSensitive)
{
    // A NUL ends the text, as it ends a string handed to the list parser.
    const qsizetype end = text.contains(QChar(0)) ? text.indexOf(QChar(0)) : text.size();
    QStringList terms;
    QSet<QString> seen;
    qsizetype i = 0;
    while (i < end && isSeparator(text[i]))
        ++i;
    while (i < end) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < end) {
                if (text[i] == u'"') {
                    if (i + 1 < end && text[i + 1] == u'"') {
                        item.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.append(text[i++]);
            }
        } else {
            const qsizetype from = i;
            while (i < end && !isSeparator(text[i]) && text[i] != u',')
                ++i;
            item = text.mid(from, i - from);
        }
        // An empty phrase "" or a lone comma yields an empty item, which makes no term. The comma
        // is still consumed below, so the loop always moves forward.
        if (!item.isEmpty()) {
            if (!caseSensitive)
                item = AsciiUpper(item);
            if (!seen.contains(item)) {
                seen.insert(item);
                terms.append(item);
            }
        }
        while (i < end && isSeparator(text[i]))
            ++i;
        if (i < end && text[i] == u',') {
            ++i;
            while (i < end && isSeparator(text[i]))
                ++i;
        }
    }
    return terms;
}

// Exactly two ASCII capitals. When case is ignored, every two-letter ASCII term has been
// upper-cased and so qualifies. HitsOf still requires such terms to be present but makes no rows
// for them.
bool IsPassedOverTerm(const QString& term)
{
    auto capital = [](QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; };
    return term.size() == 2 && capital(term[0]) && capital(term[1]);
}

QDate SearchCutOffDate(const QDate& today, SearchRange range)
{
    // QDate::addMonths keeps the day and clamps it to the target month.
    switch (range) {
        case SearchRange::Days30:
            return today.addMonths(-1);
        case SearchRange::Days90:
            return today.addMonths(-3);
        case SearchRange::Year:
            return today.addMonths(-12);
        case SearchRange::All:
            break;
    }
    return {};
}

// All gives 0. walk skips entries whose key is <= this value, so an entry dated on the cut-off day
// is itself skipped.
int SearchCutOffKey(const QDate& today, SearchRange range)
{
    const QDate d = SearchCutOffDate(today, range);
    return d.isValid() ? DateToKey(d).toInt() : 0;
}

namespace {

// A block with a layout gives one SearchLine per laid-out line, each carrying its document
// position. A block with no layout, or no lines, gives its whole text as one line.
void appendLinesOf(const QTextBlock& b, std::vector<SearchLine>& lines)
{
    const QString text = b.text();
    const QTextLayout* layout = b.layout();
    if (!layout || layout->lineCount() == 0) {
        lines.push_back({text, b.position()});
        return;
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        QString t = text.mid(line.textStart(), line.textLength());
        // A soft line break ends its line; it is no character of the line.
        if (t.endsWith(QChar(QChar::LineSeparator)))
            t.chop(1);
        lines.push_back({t, b.position() + line.textStart()});
    }
}

}  // namespace

// Paragraphs without any term are hidden so that the layout passes over them. A paragraph the
// measurer can split keeps its lines from the measurer and stays hidden. The terms are tested on
// the paragraph's plain text without the whole-word rule, which HitsOf applies afterwards.
std::vector<SearchLine> SearchLinesHolding(QTextDocument& doc, const QStringList& terms, bool caseSensitive,
                                           TParagraphLines* measure)
{
    // A paragraph's lines depend on its own text and formats and the width
    // only (the reader makes no floating frames or tables), so the others
    // can stay hidden: the layout passes over hidden paragraphs.
    if (measure)
        measure->BeginDocument(doc);
    // Lines of the paragraphs measured, by block number; the rest are laid out.
    std::vector<std::pair<int, std::vector<SearchLine>>> measured;
    bool layout = false;
    int number = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++number) {
        const QString text = b.text();
        bool holds = false;
        for (const QString& t : terms)
            if (caseSensitive ? text.contains(t) : HoldsInAsciiUpper(text, t)) {
                holds = true;
                break;
            }
        if (holds && measure) {
            std::vector<SearchLine> lines;
            if (measure->Lines(b, text, lines)) {
                measured.emplace_back(number, std::move(lines));
                // Left hidden, so the layout below does not lay this paragraph out a second time.
                holds = false;
            }
        }
        b.setVisible(holds);
        layout = layout || holds;
    }
    std::vector<SearchLine> lines;
    if (layout) {
        doc.setTextWidth(kSearchLayoutWidth);
        // Asking for the size forces the layout of every visible block at the width just set.
        doc.documentLayout()->documentSize();
    } else if (measured.empty()) {
        return lines;
    }
    // measured is in block order because it was filled during the first pass. This second pass
    // merges measured lines and laid-out visible blocks in document order.
    auto next = measured.begin();
    number = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++number) {
        if (next != measured.end() && next->first == number) {
            lines.insert(lines.end(), std::make_move_iterator(next->second.begin()),
                         std::make_move_iterator(next->second.end()));
            ++next;
        } else if (b.isVisible()) {
            appendLinesOf(b, lines);
        }
    }
    return lines;
}

// Every block is laid out and listed, with no term test. walk uses this when the shortcut is off.
std::vector<SearchLine> SearchLinesOf(QTextDocument& doc)
{
    doc.setTextWidth(kSearchLayoutWidth);
    // Forces the layout of every block at the width set.
    doc.documentLayout()->documentSize();
    std::vector<SearchLine> lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        appendLinesOf(b, lines);
    return lines;
}

// Returns the 1-based position of the first occurrence, or 0 when there is none or the term is
// empty. Only that first occurrence is examined, so a line gives at most one position per term.
// Example: line "a car." and term "car" with whole words give 3, since ' ' and '.' are not
// letters.
int FindTermInLine(const QString& line, const QString& term, bool wholeWords)
{
    const qsizetype at = line.indexOf(term);
    if (at < 0 || term.isEmpty())
        return 0;
    if (wholeWords) {
        const qsizetype after = at + term.size();
        if ((at > 0 && isAsciiLetter(line[at - 1])) || (after < line.size() && isAsciiLetter(line[after])))
            return 0;
    }
    return int(at) + 1;
}

// p is 1-based, and *start is the match's 1-based place in the excerpt. Example: p=80 gives
// from=30, so the excerpt takes 100 characters from index 29 and *start is 51. With p=10, the
// excerpt starts at the line's beginning and *start is 10.
QString SearchExcerpt(const QString& line, int p, int* start)
{
    const int from = p - 50 < 1 ? 1 : p - 50;
    if (start)
        *start = p <= 50 ? p : 51;
    return line.mid(from - 1, 100);
}

// An estimate: the struct's size plus the UTF-16 payload of its string fields. Unused capacity is
// not counted.
size_t SearchHitBytes(const SearchHit& h)
{
    qsizetype chars = 0;
    for (const QString* f : {&h.location, &h.start, &h.length, &h.color, &h.ordinal, &h.type, &h.entry, &h.daysAgo,
                             &h.excerpt, &h.textOffset})
        chars += f->size();
    return sizeof(SearchHit) + size_t(chars) * sizeof(QChar);
}

TRecordSearch::TRecordSearch(const SearchOptions& options, const QDate& today, SearchLimits limits)
    : terms_(SearchTermList(options.text, options.caseSensitive)),
      caseSensitive_(options.caseSensitive),
      wholeWords_(options.wholeWords),
      today_(today),
      limits_(limits)
{
}

// False when there are no terms. This is a pre-filter on the plain text without the whole-word
// rule: true only means the record may match.
bool TRecordSearch::MayHoldEveryTerm(const QString& plainText) const
{
    if (terms_.isEmpty())
        return false;
    for (const QString& t : terms_)
        if (!(caseSensitive_ ? plainText.contains(t) : HoldsInAsciiUpper(plainText, t)))
            return false;
    return true;
}

// Once a limit has been reached, records are not searched at all.
int TRecordSearch::SearchRecord(const std::vector<SearchLine>& lines, SearchHitKind kind, const QString& key,
                                const QString& category, std::vector<SearchHit>& out)
{
    if (full_)
        return 0;
    return List(HitsOf(lines, kind, key, category), out);
}

std::vector<SearchHit> TRecordSearch::HitsOf(const std::vector<SearchLine>& lines, SearchHitKind kind,
                                             const QString& key, const QString& category) const
{
    std::vector<SearchHit> rows;
    if (terms_.isEmpty())
        return rows;
    // Each line is put into its compared form once and reused in both passes.
    std::vector<QString> cmp;
    cmp.reserve(lines.size());
    for (const SearchLine& l : lines)
        cmp.push_back(compared(l.text));
    // First pass: every term, two-letter ones included, must occur in some line, or the record
    // gives no rows. If every term is passed over, no rows are made, so List lists nothing for the
    // record.
    for (const QString& t : terms_) {
        bool present = false;
        for (const QString& l : cmp)
            if (FindTermInLine(l, t, wholeWords_) > 0) {
                present = true;
                break;
            }
        if (!present)
            return rows;
    }

    // Known from where the record came, never from its Type text: a
    // category may read "Calendar Entry" too.
    const bool isEntry = kind == SearchHitKind::Entry;
    // Rows are grouped by term, then by line within each term. Only the first row carries type,
    // title and days ago.
    for (const QString& t : terms_) {
        if (IsPassedOverTerm(t))
            continue;
        const QString length = QString::number(t.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const int p = FindTermInLine(cmp[i], t, wholeWords_);
            if (p == 0)
                continue;
            SearchHit h;
            h.kind = kind;
            if (rows.empty()) {
                h.type = isEntry ? QString::fromLatin1(kCalendarEntryType) : category;
                if (isEntry) {
                    h.entry = KeyToWeekdayTitle(key);
                    const QDate d = KeyToDate(key);
                    if (d.isValid())
                        h.daysAgo = QString::number(std::llabs(d.daysTo(today_)));
                } else {
                    h.entry = key;
                }
            }
            h.location = key;
            int start = 0;
            h.excerpt = SearchExcerpt(lines[i].text, p, &start);
            h.start = QString::number(start);
            h.length = length;
            // The 0-based document position of the match. Example: line offset 120 and p=5 give
            // 124.
            h.textOffset = QString::number(lines[i].offset + p - 1);
            rows.push_back(std::move(h));
        }
    }
    return rows;
}

// Returns the number of rows appended to out. The colour flips once per record, so neighbouring
// records alternate "1" and "0".
int TRecordSearch::List(std::vector<SearchHit>&& rows, std::vector<SearchHit>& out)
{
    if (rows.empty() || full_)
        return 0;
    colour_ = !colour_;
    const QString color = colour_ ? QStringLiteral("1") : QStringLiteral("0");
    const size_t before = out.size();
    // Only the first row names the record, but a listing may repeat its type and
    // title on every row: each row is counted with them.
    const size_t heading = size_t(rows.front().type.size() + rows.front().entry.size()) * sizeof(QChar);
    for (size_t i = 0; i < rows.size(); ++i) {
        SearchHit& h = rows[i];
        const bool first = i == 0;
        if (first)
            h.ordinal = QString::number(recordCount_ + 1);
        h.color = color;
        const size_t bytes = SearchHitBytes(h) + (first ? 0 : heading);
        // Subtracting min(bytes_, limit) keeps the unsigned difference from wrapping. Example:
        // limit 1000, 900 used and a 150-byte row give 150 > 100, so the search is full. Rows of a
        // record listed before the limit stay listed.
        if (rows_ >= limits_.rows || bytes > limits_.bytes - std::min(bytes_, limits_.bytes)) {
            full_ = true;
            break;
        }
        // A record is counted only once its first row fits.
        if (first)
            ++recordCount_;
        ++rows_;
        bytes_ += bytes;
        out.push_back(std::move(h));
    }
    return int(out.size() - before);
}

// At least one helper thread, even when the ideal count is unknown.
TJournalSearch::TJournalSearch(TSearchReader& reader, TextKey key, SearchOptions options, QDate today,
                               SearchLimits limits)
    : reader_(reader),
      key_(key),
      options_(std::move(options)),
      today_(today),
      state_(options_, today_, limits),
      threads_(std::max(1, QThread::idealThreadCount()))
{
}

// One record on its way: read in the visiting order, searched by any thread,
// listed in the visiting order again.
struct TJournalSearch::Record {
    SearchHitKind kind = SearchHitKind::Entry;
    QString key;
    QString category;
    QByteArray text;       // stored form, or the rich text itself when `rich`
    bool rich = false;     // open with unsaved changes
    bool skipped = false;  // before the cut-off: counted, not searched
    // The 1-based place among the documents, passed to sink.documentVisited.
    int documentNumber = 0;
    std::vector<SearchHit> rows;
    std::exception_ptr failure;
    bool done = false;
};

// Runs on a helper thread. Any failure is kept in r.failure, and walk rethrows it when the
// record's turn comes.
void TJournalSearch::search(Record& r, TParagraphLines& measure) const
{
    try {
        const QByteArray rich =
            r.rich ? r.text
                   : DecipherText(r.text, key_,
                                  r.kind == SearchHitKind::Entry ? TextIdentity::Day(r.key)
                                                                 : TextIdentity::Document(r.key, r.category));
        // The stored bytes are no longer needed once deciphered; they are released while the
        // record waits in the queue.
        r.text.clear();
        if (shortcut_ && !state_.MayHoldEveryTerm(rtf::PlainTextOfRtf(rich)))
            return;
        // A new document each time: one laid out before would lay out every
        // paragraph again as the reader fills it.
        QTextDocument doc;
        if (!rich.isEmpty())
            rtf::ReadRtf(rich, &doc);
        r.rows = state_.HitsOf(
            shortcut_ ? SearchLinesHolding(doc, state_.terms(), state_.caseSensitive(), &measure) : SearchLinesOf(doc), r.kind,
            r.key, r.category);
    } catch (...) {
        r.failure = std::current_exception();
    }
}

std::vector<SearchHit> TJournalSearch::Run(const Sink& sink)
{
    std::vector<SearchHit> all;
    walk(sink, &all);
    return all;
}

// Rows go to the sink only. The result is the number of rows listed.
size_t TJournalSearch::Stream(const Sink& sink)
{
    return walk(sink, nullptr);
}

size_t TJournalSearch::walk(const Sink& sink, std::vector<SearchHit>* all)
{
    std::vector<QString> keys;
    std::vector<TSearchReader::Document> docs;
    if (options_.entries)
        keys = reader_.EntryKeysNewestFirst();
    if (options_.documents)
        docs = reader_.DocumentsByName();
    // started is called with the record count even when there are no terms; the walk then ends
    // with 0.
    if (sink.started)
        sink.started(int(keys.size() + docs.size()));
    if (state_.terms().isEmpty())
        return 0;

    // Open texts are keyed by kind, key and category joined with '\n'. An open record is searched
    // in its unsaved rich text instead of its stored form.
    QHash<QString, QByteArray> open;
    for (const OpenText& t : openTexts_)
        open.insert(QString::number(int(t.kind)) + QLatin1Char('\n') + t.key + QLatin1Char('\n') + t.category,
                    t.richText);
    const qint64 cutOff = SearchCutOffKey(today_, options_.range);
    const size_t total = keys.size() + docs.size();
    size_t nextToRead = 0;
    // Its statements end with the walk, before anyone may close the connection.
    TSearchReader::StoredTexts stored = reader_.storedTexts();
    // Reads the next record in the visiting order (the reader is not shared
    // between threads: only this one reads).
    auto read = [&](Record& r) {
        // nextToRead is advanced only on this thread. A skipped entry's text is never read.
        const size_t i = nextToRead++;
        if (i < keys.size()) {
            r.kind = SearchHitKind::Entry;
            r.key = keys[i];
            if (r.key.toLongLong() <= cutOff) {
                r.skipped = true;
                return;
            }
        } else {
            const TSearchReader::Document& d = docs[i - keys.size()];
            r.kind = SearchHitKind::Document;
            r.key = d.name;
            r.category = d.category;
            r.documentNumber = int(i - keys.size()) + 1;
        }
        const auto found =
            open.constFind(QString::number(int(r.kind)) + QLatin1Char('\n') + r.key + QLatin1Char('\n') + r.category);
        if (found != open.constEnd()) {
            r.text = *found;
            r.rich = true;
        } else {
            r.text =
                r.kind == SearchHitKind::Entry ? stored.entry(r.key) : stored.document(docs[i - keys.size()].rowId);
        }
    };

    // A window of records read ahead; helpers search them as they come, this
    // thread reads and lists them in order.
    const size_t window = size_t(threads_) * 16;
    std::deque<Record> queue;  // stable addresses while growing at the back
    std::mutex lock;
    std::condition_variable changed;
    size_t firstInQueue = 0;  // visiting number of queue.front()
    size_t nextToSearch = 0;  // visiting number
    bool finished = false;
    auto helper = [&] {
        // Word widths a thread has measured, for this search only: they are
        // words of the journal.
        TParagraphLines measure;
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            // A helper claims the next unclaimed record under the lock and searches it outside the
            // lock. The reference stays valid because the deque grows only at the back and pops a
            // record only after it is done.
            changed.wait(hold, [&] { return finished || nextToSearch < firstInQueue + queue.size(); });
            if (finished)
                return;
            Record& r = queue[nextToSearch++ - firstInQueue];
            hold.unlock();
            if (!r.skipped && !r.failure)
                search(r, measure);
            hold.lock();
            r.done = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    for (int i = 0; i < threads_; ++i)
        helpers.emplace_back(helper);
    auto stopHelpers = [&] {
        {
            std::lock_guard<std::mutex> hold(lock);
            finished = true;
        }
        changed.notify_all();
        for (std::thread& t : helpers)
            t.join();
        helpers.clear();
    };

    size_t listed = 0;
    try {
        // The limits and the stop request are checked before each record is taken from the front.
        while (firstInQueue < total) {
            if (state_.full())
                break;
            if (stop_ && stop_->load()) {
                stoppedByRequest_ = true;
                break;
            }
            // Read ahead while the window has room.
            for (;;) {
                {
                    std::lock_guard<std::mutex> hold(lock);
                    if (nextToRead >= total || queue.size() >= window)
                        break;
                }
                Record r;
                try {
                    read(r);
                } catch (...) {
                    // Listed in its turn, after the rows of the records before it.
                    r.failure = std::current_exception();
                }
                {
                    std::lock_guard<std::mutex> hold(lock);
                    queue.push_back(std::move(r));
                }
                changed.notify_all();
            }
            Record front;
            {
                std::unique_lock<std::mutex> hold(lock);
                // The queue is not empty here: while records remain, the read-ahead loop pushes at
                // least one. Waiting on the front keeps rows in visiting order.
                changed.wait(hold, [&] { return queue.front().done; });
                front = std::move(queue.front());
                queue.pop_front();
                ++firstInQueue;
            }
            // Visit callbacks run for every record, including skipped and failed ones, before any
            // failure is rethrown.
            if (front.kind == SearchHitKind::Document && sink.documentVisited)
                sink.documentVisited(front.documentNumber);
            if (sink.recordVisited)
                sink.recordVisited();
            // A stop asked for while the record was on its way lists no more.
            if (stop_ && stop_->load()) {
                stoppedByRequest_ = true;
                break;
            }
            // A failed record ends the walk. Rows of earlier records have already been listed.
            if (front.failure)
                std::rethrow_exception(front.failure);
            std::vector<SearchHit> rows;
            if (state_.List(std::move(front.rows), rows) == 0)
                continue;
            listed += rows.size();
            if (all)
                all->insert(all->end(), rows.begin(), rows.end());
            if (sink.hitsFound)
                sink.hitsFound(rows, int(listed), state_.recordCount());
        }
    } catch (...) {
        // The helpers use this function's locals, so they must be joined before the exception
        // leaves.
        stopHelpers();
        throw;
    }
    // Helpers still working on read-ahead records finish them, see finished, and exit. Those
    // records are never listed.
    stopHelpers();
    return listed;
}

}  // namespace qlr
