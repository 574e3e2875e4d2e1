#pragma once
// The quick search: rows as the user types, from an index of every record's
// plain text held in memory. Matching ignores letter case and accents in every
// script, a quoted phrase matches across any run of blanks (line ends, tabs,
// non-breaking spaces), every occurrence is a row, and a term of one or two
// letters matches only at the start of a word. No widgets.
//
// The index holds deciphered text: it lives in memory only, is never written
// anywhere, and is wiped where that is cheap when it is cleared or goes.
#include "search/engine/SearchEngine.h"
#include "storage/DocumentStore.h"
#include "storage/JournalChanges.h"
#include "storage/TextKeyCopy.h"

#include <QDate>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace qlr {

class TSearchReader;
class TDataModule1;

// A text folded for matching, and the way back from a folded position to the
// original text's, so that a row points at the real characters.
class QuickFolded {
public:
    const QString& text() const { return text_; }
    // The offset in the original of the folded character at `folded` (the
    // original's length at the end).
    int origin(int folded) const;

private:
    friend struct QuickRecordWiper;
    friend QuickFolded QuickFold(const QString& text);
    QString text_;
    int originalLength_ = 0;
    // Where the difference between original and folded offsets changes: from
    // folded offset `first` on, the original offset is folded + `second`.
    std::vector<std::pair<int, int>> shifts_;
};

// Compatibility decomposition (NFKD), nonspacing marks dropped, case folded
// (QString::toCaseFolded); every run of blanks becomes one space. Hangul
// syllables stay whole.
QuickFolded QuickFold(const QString& text);
// The folded text alone.
QString QuickFoldText(const QString& text);

// One term of a quick search text: blanks and commas separate terms, double
// quotes keep a phrase together. A term of one or two characters (folded)
// matches only where a word starts, but in scripts written without blanks
// between words (Chinese, Japanese, Thai and the like), where it matches anywhere.
struct QuickTerm {
    QString folded;
    bool wordStart = false;
    friend bool operator==(const QuickTerm&, const QuickTerm&) = default;
};
std::vector<QuickTerm> QuickTerms(const QString& text);

// One record of the index.
struct QuickRecord {
    SearchHitKind kind = SearchHitKind::Entry;
    QString key;       // date key, or the document's name
    QString category;  // documents only
    QString plain;     // the plain text, paragraphs ending in '\n'
    QuickFolded folded;
};
using QuickRecordPtr = std::shared_ptr<const QuickRecord>;
QuickRecordPtr MakeQuickRecord(SearchHitKind kind, const QString& key, const QString& category, const QString& plain);

struct QuickLimits {
    size_t rows = 1000;
};
struct QuickResult {
    std::vector<SearchHit> hits;
    int records = 0;    // records listed
    bool more = false;  // the row limit left rows out
};

// The rows of the records that hold every term, in the records' order: each
// occurrence of each term a row, in the order of the text. Rows as the search
// dialog makes them; the excerpt is a window of the plain text around the match
// (up to 50 characters before it, 100 in all unless the match is longer, within
// its paragraph), blanks of every kind shown as spaces.
QuickResult QuickSearchRecords(const std::vector<QuickRecordPtr>& records, const QString& text, const QDate& today,
                               QuickLimits limits = {});

// The records of the journal, safe to use from two threads: a builder adds while
// searches run. A search works on a snapshot taken under a short lock.
class TQuickIndex {
public:
    TQuickIndex() = default;
    ~TQuickIndex();
    TQuickIndex(const TQuickIndex&) = delete;
    TQuickIndex& operator=(const TQuickIndex&) = delete;

    // A record just written: replaces the one it had.
    void Put(QuickRecordPtr record);
    // A record the build read: never replaces nor brings back what a change
    // put or removed since the build began (the build may have read it before).
    void AddBuilt(QuickRecordPtr record);
    void RemoveEntry(const QString& dateKey);
    void RemoveDocument(const DocumentKey& key);
    // Forgets every record, wiping the texts no search still holds.
    void Clear();

    void BeginBuild();
    void EndBuild();
    bool building() const;
    size_t size() const;

    // Entries newest first, then documents by name (case ignored).
    std::vector<QuickRecordPtr> Snapshot() const;
    QuickResult Search(const QString& text, const QDate& today, QuickLimits limits = {}) const;

private:
    struct Order {
        int group = 0;  // entries, then documents
        qint64 date = 0;
        QString nameKey, name, category;
        bool operator<(const Order& o) const;
    };
    static Order orderOf(const QuickRecord& r);
    static Order entryOrder(const QString& dateKey);
    static Order documentOrder(const DocumentKey& key);
    void remove(const Order& order);

    mutable std::mutex mutex_;
    std::map<Order, std::shared_ptr<QuickRecord>> records_;
    std::set<Order> touched_;  // changed since the build began
    bool building_ = false;
};

// A record read for the index, deciphered in memory only; none when the row is
// gone. Throws DbError, or CipherError when the key does not read it.
QuickRecordPtr ReadQuickEntry(TSearchReader& reader, const TextKey& key, const QString& dateKey);
QuickRecordPtr ReadQuickDocument(TSearchReader& reader, const TextKey& key, const DocumentKey& document);
// Follows one written or removed record. Everything and KeyChanged are left to
// the caller (a new build). A record the key does not read leaves the index.
// Throws DbError.
void ApplyQuickChange(TQuickIndex& index, TSearchReader& reader, const TextKey& key, const JournalChange& change);
// Adds every record, newest entries first, then the documents; a record the key
// does not read is left out. Stops early once `cancel` is set; calls
// `progress` every 500 records. Throws DbError.
void BuildQuickIndex(TQuickIndex& index, TSearchReader& reader, const TextKey& key,
                     const std::atomic<bool>* cancel = nullptr, const std::function<void()>& progress = {});

// Keeps an index in step with the journal of a data module: builds it on a
// thread of its own (with a connection and a copy of the key of its own), and
// follows every change the data module tells of. A new key (password) or an
// import clears the index and builds it again. Searches may run meanwhile; they
// see the records read so far.
class TQuickIndexKeeper {
public:
    explicit TQuickIndexKeeper(TDataModule1& data);
    // Stops the build and wipes the index.
    ~TQuickIndexKeeper();
    TQuickIndexKeeper(const TQuickIndexKeeper&) = delete;
    TQuickIndexKeeper& operator=(const TQuickIndexKeeper&) = delete;

    // Called on the builder's thread now and then while it adds records, and
    // once when it is done: the owner moves it to its own thread.
    void setProgress(std::function<void()> progress) { progress_ = std::move(progress); }
    // Begins a build (again): the journal must be open.
    void Start();
    // Waits until the build is over.
    void WaitForBuild();
    const TQuickIndex& index() const { return index_; }

private:
    void follow(const JournalChange& change);
    void stopBuild();

    TDataModule1& data_;
    TQuickIndex index_;
    std::function<void()> progress_;
    std::atomic<bool> cancel_{false};
    std::thread builder_;
    int listener_ = 0;
};

}  // namespace qlr
