#pragma once
// Searching the journal: the term list, the lines of a record, the hits of
// one record and the walk over the journal. No widgets.
#include "storage/StrongCipher.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

class QTextDocument;

namespace qlr {

class TSearchReader;
class TParagraphLines;

enum class SearchRange { Days30, Days90, Year, All };

struct SearchOptions {
    QString text;  // the search text as typed, terms and quotes included
    bool entries = true;
    bool documents = true;
    SearchRange range = SearchRange::Year;
    bool caseSensitive = false;
    bool wholeWords = false;
};

// Only a to z change; accented and other letters stay as they are.
QString AsciiUpper(QString text);
// The search text as a comma list: blanks and control characters separate
// items, double quotes keep them together ("" inside stands for one quote),
// empty items are dropped. Upper-cased unless the search is case-sensitive.
// A term listed already (after the case rule) counts once: each copy would
// list every row of the first again.
QStringList SearchTermList(const QString& text, bool caseSensitive);
// A term of exactly two capitals A to Z lists no hits (it must still be present).
bool IsPassedOverTerm(const QString& term);

// The last day a range leaves out: today moved back by whole calendar months,
// the day clamped to the target month. Invalid for SearchRange::All.
QDate SearchCutOffDate(const QDate& today, SearchRange range);
// The cut-off as the integer of its date key; 0 for SearchRange::All.
int SearchCutOffKey(const QDate& today, SearchRange range);

// One display line of a record and where it starts in the record's text.
struct SearchLine {
    QString text;
    int offset = 0;
};

// The width the records are laid out at, as the dialog's hidden control.
inline constexpr int kSearchLayoutWidth = 547;
// The wrapped display lines of a document laid out kSearchLayoutWidth wide.
std::vector<SearchLine> SearchLinesOf(QTextDocument& doc);
// The same lines, but only of the paragraphs whose text holds one of `terms`
// (compared in upper case unless caseSensitive): a line is part of its
// paragraph, so no other paragraph can hold a hit, and only these are laid
// out. The document must not have been laid out yet. Each paragraph is laid
// out by the document's own layout with its formats, so its lines are those
// of SearchLinesOf. Plain paragraphs are measured by `measure` instead when
// given (one a thread: it keeps the widths of the words it met).
std::vector<SearchLine> SearchLinesHolding(QTextDocument& doc, const QStringList& terms, bool caseSensitive,
                                           TParagraphLines* measure = nullptr);

// 1-based position of the hit of `term` in `line` (already in the case the
// search compares in), or 0. Only the first occurrence counts; with whole
// words it must not touch a letter A to Z on either side.
int FindTermInLine(const QString& line, const QString& term, bool wholeWords);

// What a hit opens: a day's entry (located by its date key) or a document
// (by its name, with the category its record's Type shows).
enum class SearchHitKind { Entry, Document };

// One row of the results grid; every field as text but the kind.
struct SearchHit {
    SearchHitKind kind = SearchHitKind::Entry;  // every row
    QString location;                           // date key or document name
    QString start;                              // 1-based position of the match in the excerpt
    QString length;                             // length of the term
    QString color;                              // "1" or "0"
    QString ordinal;                            // first row of a record only
    QString type;                               // "Calendar Entry" or the category; first row only
    QString entry;                              // long date or document name; first row only
    QString daysAgo;                            // entries, first row only
    QString excerpt;                            // up to 100 characters of the line
    QString textOffset;                         // 0-based offset of the match in the record's text
};

inline constexpr char kCalendarEntryType[] = "Calendar Entry";

// The excerpt for a match at 1-based position p; `start` gets its Start.
QString SearchExcerpt(const QString& line, int p, int* start);

// The most one search lists, so that no search text can exhaust the machine:
// rows, and the memory their texts take (every field counted as its own copy,
// and the record's type and title with every row, so that what a caller makes
// of the rows stays in proportion too).
// The grid's model keeps a row in about a fifth of what is counted here.
struct SearchLimits {
    size_t rows = 500'000;
    size_t bytes = size_t(256) << 20;
};
// The memory of a row's own fields.
size_t SearchHitBytes(const SearchHit& hit);

// The state of one search: terms, colour flag and record count.
class TRecordSearch {
public:
    TRecordSearch(const SearchOptions& options, const QDate& today, SearchLimits limits = {});

    const QStringList& terms() const { return terms_; }
    int recordCount() const { return recordCount_; }
    bool caseSensitive() const { return caseSensitive_; }
    bool colourFlag() const { return colour_; }
    // Rows listed so far; once a limit stopped the listing, full() is true and
    // no record lists any more.
    size_t rowsListed() const { return rows_; }
    bool full() const { return full_; }

    // Whether the record's plain text holds every term; a record that fails
    // cannot have a hit on any of its lines.
    bool MayHoldEveryTerm(const QString& plainText) const;
    // The presence test and, when every term is present, the hit search.
    // An entry is named by its date key; a document by its name and its
    // category, which is also its rows' Type. Appends the rows to `out`,
    // as many as the limits leave room for; returns how many.
    int SearchRecord(const std::vector<SearchLine>& lines, SearchHitKind kind, const QString& key,
                     const QString& category, std::vector<SearchHit>& out);
    // SearchRecord in two halves, so that records can be searched side by side
    // and listed in their order: the rows of one record with everything but
    // the ordinal and the colour (none when a term is missing; touches no
    // state, so any thread may call it) ...
    std::vector<SearchHit> HitsOf(const std::vector<SearchLine>& lines, SearchHitKind kind, const QString& key,
                                  const QString& category) const;
    // ... and the listing of those rows in the visiting order: the colour
    // flag, the record count and the limits. Returns how many were appended.
    int List(std::vector<SearchHit>&& rows, std::vector<SearchHit>& out);

private:
    QString compared(const QString& line) const { return caseSensitive_ ? line : AsciiUpper(line); }

    QStringList terms_;
    bool caseSensitive_;
    bool wholeWords_;
    QDate today_;
    SearchLimits limits_;
    bool colour_ = true;
    int recordCount_ = 0;
    size_t rows_ = 0;
    size_t bytes_ = 0;
    bool full_ = false;
};

// Walks the journal as the search dialog does: entries newest first (those
// after the cut-off), then documents by name.
class TJournalSearch {
public:
    struct Sink {
        std::function<void(int records)> started;         // progress maximum
        std::function<void()> recordVisited;              // progress + 1
        std::function<void(int number)> documentVisited;  // 1-based number in the table
        // Rows of one record, the hits listed so far and the record count.
        std::function<void(const std::vector<SearchHit>& rows, int hits, int records)> hitsFound;
    };

    TJournalSearch(TSearchReader& reader, TextKey key, SearchOptions options, QDate today, SearchLimits limits = {});
    // Lay out only records whose plain text holds every term, and of those
    // only the paragraphs that hold a term (on by default); off, every record
    // is laid out whole.
    void setPlainTextShortcut(bool on) { shortcut_ = on; }
    // How many threads search records side by side (at least 1; by default
    // one per processor). Rows are listed in the visiting order whatever the count.
    void setThreads(int n) { threads_ = std::max(1, n); }
    // Records open with changes not yet saved: searched in this rich text
    // instead of their stored form.
    struct OpenText {
        SearchHitKind kind = SearchHitKind::Entry;
        QString key;  // date key or document name
        QString category;
        QByteArray richText;
    };
    void setOpenTexts(std::vector<OpenText> texts) { openTexts_ = std::move(texts); }
    // Set from any thread: the search ends after the records listed so far.
    void setStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
    bool stoppedByRequest() const { return stoppedByRequest_; }
    const QStringList& terms() const { return state_.terms(); }
    // Whether the limits stopped the search; the rows listed are the first
    // ones in the visiting order.
    bool stoppedAtLimit() const { return state_.full(); }

    // Runs the whole search, or up to the limits or the stop flag. Throws
    // DbError or CipherError; rows reported before the failure stay reported.
    std::vector<SearchHit> Run(const Sink& sink = {});
    // The same, with the rows going to the sink only; returns how many.
    size_t Stream(const Sink& sink);

    struct Record;

private:
    size_t walk(const Sink& sink, std::vector<SearchHit>* all);
    void search(Record& r, TParagraphLines& measure) const;

    TSearchReader& reader_;
    TextKey key_;
    SearchOptions options_;
    QDate today_;
    TRecordSearch state_;
    bool shortcut_ = true;
    int threads_;
    std::vector<OpenText> openTexts_;
    const std::atomic<bool>* stop_ = nullptr;
    bool stoppedByRequest_ = false;
};

}  // namespace qlr
