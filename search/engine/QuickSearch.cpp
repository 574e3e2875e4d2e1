/*
 * Folds journal text so that case, accents and compatibility forms are ignored, and finds records
 * containing every typed term, giving result rows with excerpts taken from the original text.
 * QuickFold makes a folded copy of each record's plain text, with a table of shifts back to
 * original positions. TQuickIndex holds those records under one mutex in display order: entries
 * newest first, then documents by name. A background build fills the index while Put and removals
 * made during the build take precedence over what the builder adds. TQuickIndexKeeper follows
 * journal changes, rebuilding from scratch when everything or the key changes and otherwise
 * updating one record.
 */
#include "search/engine/QuickSearch.h"

#include "editors/rtf/RtfCodec.h"
#include "storage/Connection.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/SearchReader.h"
#include "storage/StrongCipher.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <tuple>
#include <unordered_map>

namespace qlr {

namespace {

// Table value for a character whose fold is empty; NUL and lone nonspacing marks land here and add
// nothing to the folded text.
constexpr char16_t kDropped = 0;
// A character whose own fold is exactly U+FFFF also goes to the map, so this marker is never
// mistaken for a real fold.
constexpr char16_t kSeveral = 0xFFFF;  // folds to more than one character: see FoldTable::several

// U+FEFF counts as blank, so a byte order mark inside a text separates terms and folds to a space.
bool isBlank(char32_t c)
{
    return QChar::isSpace(c) || c == 0xFEFF;
}

// Folds one code point the slow way: decomposed, nonspacing marks dropped, case folded.
QString foldCodePoint(char32_t c)
{
    if (isBlank(c))
        return QStringLiteral(" ");
    // Hangul syllables would fall apart into their letters; they stay whole.
    if (c >= 0xAC00 && c <= 0xD7A3)
        return QString::fromUcs4(&c, 1);
    // NFKD splits accented letters and compatibility forms, so "É" becomes "E" plus a combining
    // acute, and the ligature "ﬁ" becomes "fi".
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QString kept;
    const QList<uint> points = decomposed.toUcs4();
    for (uint p : points) {
        if (QChar::category(p) == QChar::Mark_NonSpacing)
            continue;
        if (isBlank(p)) {
            kept += u' ';
            continue;
        }
        const char32_t one = p;
        kept += QString::fromUcs4(&one, 1);
    }
    // Case folding comes last and can lengthen the text: "ß" folds to "ss", which sends that
    // character to the several map.
    return kept.toCaseFolded();
}

// The fold of every character of the basic plane, worked out once.
struct FoldTable {
    std::array<char16_t, 0x10000> single{};
    std::unordered_map<char16_t, QString> several;

    FoldTable()
    {
        // Covers all 65536 code units, so QuickFold can index the table by any UTF-16 unit without
        // a bounds check.
        for (char32_t c = 0; c < 0x10000; ++c) {
            // A surrogate half means nothing alone; it maps to itself, and QuickFold folds valid
            // pairs the slow way instead.
            if (c >= 0xD800 && c <= 0xDFFF) {
                single[c] = char16_t(c);
                continue;
            }
            const QString f = c == 0 ? QString() : foldCodePoint(c);
            if (f.isEmpty()) {
                single[c] = kDropped;
            } else if (f.size() == 1 && f[0].unicode() != kSeveral) {
                single[c] = f[0].unicode();
            } else {
                single[c] = kSeveral;
                several.emplace(char16_t(c), f);
            }
        }
    }
};

const FoldTable& foldTable()
{
    // Built on first use; a function-local static is initialised once even when several threads
    // call here together.
    static const FoldTable table;
    return table;
}

// Used only for short terms: a match preceded by one of these does not start a word.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.category() == QChar::Mark_SpacingCombining;
}

// Scripts written without blanks between words: there a short term matches anywhere.
bool writtenWithoutBlanks(const QString& term)
{
    for (qsizetype i = 0; i < term.size(); ++i) {
        char32_t c = term[i].unicode();
        // A surrogate pair is read as one code point so that scripts outside the basic plane are
        // recognised.
        if (QChar::isHighSurrogate(c) && i + 1 < term.size()) {
            c = QChar::surrogateToUcs4(term[i].unicode(), term[i + 1].unicode());
            ++i;
        }
        switch (QChar::script(c)) {
            case QChar::Script_Han:
            case QChar::Script_Hiragana:
            case QChar::Script_Katakana:
            case QChar::Script_Thai:
            case QChar::Script_Lao:
            case QChar::Script_Khmer:
            case QChar::Script_Myanmar:
            case QChar::Script_Tibetan:
            case QChar::Script_Yi:
                return true;
            default:
                break;
        }
    }
    return false;
}

}  // namespace

// Maps a position in the folded text back to the original text; a position at or past the folded
// end gives the original length.
int QuickFolded::origin(int folded) const
{
    if (folded >= text_.size())
        return originalLength_;
    // Each shift pair is (first folded position, original minus folded position). For "a", U+0301,
    // "b" the mark is dropped, so "b" sits at folded 1 and original 2, the pair (1,1) is stored,
    // and origin(1) is 2.
    auto it = std::upper_bound(shifts_.begin(), shifts_.end(), std::make_pair(folded, INT_MAX));
    const int shift = it == shifts_.begin() ? 0 : std::prev(it)->second;
    return folded + shift;
}

// Builds the folded text and its shifts in one pass; a new pair is stored only when the shift
// changes, so plain ASCII text stores none.
QuickFolded QuickFold(const QString& text)
{
    const FoldTable& table = foldTable();
    QuickFolded out;
    out.originalLength_ = int(text.size());
    QString& f = out.text_;
    f.reserve(text.size());
    int shift = 0;
    auto put = [&](QChar c, int at) {
        // Runs of blanks collapse into a single space, so "new   york" matches the term "new
        // york".
        if (c == u' ' && !f.isEmpty() && f.back() == u' ')
            return;
        const int s = at - int(f.size());
        if (s != shift) {
            out.shifts_.emplace_back(int(f.size()), s);
            shift = s;
        }
        f.append(c);
    };
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        // A high surrogate followed by its low one is folded as one code point, and every
        // character of its fold maps back to the high surrogate.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            const QString folded = foldCodePoint(QChar::surrogateToUcs4(u, p[i + 1].unicode()));
            for (QChar c : folded)
                put(c, int(i));
            ++i;
            continue;
        }
        const char16_t one = table.single[u];
        if (one == kDropped)
            continue;
        if (one != kSeveral) {
            put(QChar(one), int(i));
            continue;
        }
        // Every character of a longer fold is placed at the same original index; for "ß" the
        // second "s" gets shift -1, so both map back to the "ß".
        for (QChar c : table.several.at(u))
            put(c, int(i));
    }
    return out;
}

QString QuickFoldText(const QString& text)
{
    return QuickFold(text).text();
}

// Splits the search text at commas and blanks, except that a double quote starts a phrase running
// to the next quote or to the end. For `cat "New York", ab` the terms are "cat", "new york" and
// "ab".
std::vector<QuickTerm> QuickTerms(const QString& text)
{
    std::vector<QuickTerm> terms;
    auto add = [&terms](const QString& item) {
        const QString folded = QuickFoldText(item).trimmed();
        if (folded.isEmpty())
            return;
        // A term of one or two folded characters must begin a word, unless it uses a script
        // written without blanks.
        QuickTerm t{folded, folded.size() <= 2 && !writtenWithoutBlanks(folded)};
        // Duplicates are dropped after folding, so "Cat cat" searches once.
        if (std::find(terms.begin(), terms.end(), t) == terms.end())
            terms.push_back(std::move(t));
    };
    auto separates = [](QChar c) { return c == u',' || isBlank(c.unicode()); };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (separates(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            add(text.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const qsizetype from = i;
        // An unquoted word ends at a quote as well, so the quote begins a phrase of its own.
        while (i < n && !separates(text[i]) && text[i] != u'"')
            ++i;
        add(text.mid(from, i - from));
    }
    return terms;
}

// The plain text is kept next to its fold because excerpts and offsets refer to the original
// characters.
QuickRecordPtr MakeQuickRecord(SearchHitKind kind, const QString& key, const QString& category, const QString& plain)
{
    auto r = std::make_shared<QuickRecord>();
    r->kind = kind;
    r->key = key;
    r->category = category;
    r->plain = plain;
    r->folded = QuickFold(plain);
    return r;
}

namespace {

// The next match of `t` in `folded` at or after `from`, or -1.
qsizetype findTerm(const QString& folded, const QuickTerm& t, qsizetype from)
{
    for (;;) {
        const qsizetype at = folded.indexOf(t.folded, from);
        // For a word-start term, a match preceded by a word character is skipped and the search
        // goes on one place further: "ab" in "crab ab" is found at 5, not 2.
        if (at < 0 || !t.wordStart || at == 0 || !isWordCharacter(folded[at - 1]))
            return at;
        from = at + 1;
    }
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(QChar::ParagraphSeparator);
}

// A window of the plain text around the original characters [s, e).
QString excerptOf(const QString& plain, int s, int e, int* start)
{
    // Goes back at most 50 characters, stopping at a line end, so the excerpt starts on the
    // match's own line.
    int lineStart = s;
    while (lineStart > 0 && s - lineStart < 50 && !isLineEnd(plain[lineStart - 1]))
        --lineStart;
    int lineEnd = e;
    // The excerpt reaches 100 characters past its start, or to the match end if that lies further
    // on, unless a line end comes first. For a match at 120 in a long line it spans 70 to 170, and
    // start is 51.
    const int want = std::max(lineStart + 100, e);
    while (lineEnd < plain.size() && lineEnd < want && !isLineEnd(plain[lineEnd]))
        ++lineEnd;
    QString x = plain.mid(lineStart, lineEnd - lineStart);
    // Blanks and control characters become spaces so each excerpt shows on one grid line.
    for (QChar& c : x)
        if (isBlank(c.unicode()) || c.unicode() < 32)
            c = u' ';
    *start = s - lineStart + 1;
    return x;
}

}  // namespace

// Records are taken in the given order, and a record is listed only when every term occurs in its
// folded text.
QuickResult QuickSearchRecords(const std::vector<QuickRecordPtr>& records, const QString& text, const QDate& today,
                               QuickLimits limits)
{
    QuickResult result;
    const std::vector<QuickTerm> terms = QuickTerms(text);
    if (terms.empty())
        return result;
    bool colour = true;
    struct Match {
        qsizetype at;
        qsizetype length;
    };
    std::vector<Match> matches;
    for (const QuickRecordPtr& r : records) {
        const QString& folded = r->folded.text();
        bool every = true;
        for (const QuickTerm& t : terms)
            if (findTerm(folded, t, 0) < 0) {
                every = false;
                break;
            }
        if (!every)
            continue;
        // The row limit is checked before the rows of a new matching record, and again for each
        // row, so a record may be cut short with more set.
        if (result.hits.size() >= limits.rows) {
            result.more = true;
            break;
        }
        matches.clear();
        // Every occurrence of every term becomes a row, overlapping ones included; they are sorted
        // by position, with the longer match first at equal positions.
        for (const QuickTerm& t : terms)
            for (qsizetype at = findTerm(folded, t, 0); at >= 0; at = findTerm(folded, t, at + t.folded.size()))
                matches.push_back({at, t.folded.size()});
        std::sort(matches.begin(), matches.end(),
                  [](const Match& a, const Match& b) { return a.at < b.at || (a.at == b.at && a.length > b.length); });
        // The colour flips once per record, so all rows of one record share the same shade.
        colour = !colour;
        ++result.records;
        const bool isEntry = r->kind == SearchHitKind::Entry;
        bool first = true;
        for (const Match& m : matches) {
            if (result.hits.size() >= limits.rows) {
                result.more = true;
                break;
            }
            SearchHit h;
            h.kind = r->kind;
            h.location = r->key;
            // Only a record's first row carries the ordinal, type, title and days ago; its later
            // rows show only their excerpts.
            if (first) {
                h.ordinal = QString::number(result.records);
                h.type = isEntry ? QString::fromLatin1(kCalendarEntryType) : r->category;
                if (isEntry) {
                    h.entry = KeyToWeekdayTitle(r->key);
                    const QDate d = KeyToDate(r->key);
                    if (d.isValid())
                        h.daysAgo = QString::number(std::llabs(d.daysTo(today)));
                } else {
                    h.entry = r->key;
                }
                first = false;
            }
            const int s = r->folded.origin(int(m.at));
            // Both ends are mapped back to the original text; the max keeps the length from going
            // negative when a match ends inside a character that folded to several.
            const int e = std::max(s, r->folded.origin(int(m.at + m.length)));
            const int end = e;
            int start = 0;
            h.excerpt = excerptOf(r->plain, s, end, &start);
            h.start = QString::number(start);
            h.length = QString::number(end - s);
            h.color = colour ? QStringLiteral("1") : QStringLiteral("0");
            h.textOffset = QString::number(s);
            result.hits.push_back(std::move(h));
        }
        if (result.more)
            break;
    }
    return result;
}

// ---- the index ----------------------------------------------------------------

namespace {

void wipe(QString& s)
{
    // Only a text no one else shares is written over; a shared one would be copied first.
    if (s.isEmpty() || !s.isDetached())
        return;
    // Writes go through a volatile pointer so that the zeroing of a string about to be freed is
    // actually performed.
    volatile char16_t* p = reinterpret_cast<volatile char16_t*>(s.data());
    for (qsizetype i = 0; i < s.size(); ++i)
        p[i] = 0;
}

}  // namespace

// Writes over the texts of a record that only the index still holds.
struct QuickRecordWiper {
    static void Wipe(const std::shared_ptr<QuickRecord>& r)
    {
        // A record still held elsewhere, for example by a snapshot under search, is left intact.
        if (!r || r.use_count() != 1)
            return;
        wipe(r->plain);
        wipe(r->folded.text_);
    }
};

bool TQuickIndex::Order::operator<(const Order& o) const
{
    // Entries (group 0) come before documents (group 1); documents sort by case-folded name, then
    // exact name, then category.
    return std::tie(group, date, nameKey, name, category) < std::tie(o.group, o.date, o.nameKey, o.name, o.category);
}

TQuickIndex::Order TQuickIndex::entryOrder(const QString& dateKey)
{
    Order o;
    o.group = 0;
    // The date key is negated so that a later key sorts earlier: newest entries first.
    o.date = -dateKey.toLongLong();
    o.name = dateKey;
    return o;
}

TQuickIndex::Order TQuickIndex::documentOrder(const DocumentKey& key)
{
    Order o;
    o.group = 1;
    o.nameKey = key.name.toCaseFolded();
    o.name = key.name;
    o.category = key.category;
    return o;
}

TQuickIndex::Order TQuickIndex::orderOf(const QuickRecord& r)
{
    return r.kind == SearchHitKind::Entry ? entryOrder(r.key) : documentOrder({r.key, r.category});
}

TQuickIndex::~TQuickIndex()
{
    Clear();
}

// The pointer is swapped in under the lock, and the old record is wiped after the lock is
// released.
void TQuickIndex::Put(QuickRecordPtr record)
{
    const Order o = orderOf(*record);
    auto owned = std::const_pointer_cast<QuickRecord>(std::move(record));
    std::shared_ptr<QuickRecord> old;
    {
        std::lock_guard lock(mutex_);
        // During a build the slot is marked, so a later AddBuilt from the builder's older read
        // cannot replace this record.
        if (building_)
            touched_.insert(o);
        std::shared_ptr<QuickRecord>& slot = records_[o];
        old = std::exchange(slot, std::move(owned));
    }
    QuickRecordWiper::Wipe(old);
}

// Adds a record only when nothing was put to or removed from its slot since BeginBuild, and the
// slot is empty.
void TQuickIndex::AddBuilt(QuickRecordPtr record)
{
    const Order o = orderOf(*record);
    std::lock_guard lock(mutex_);
    if (touched_.count(o) || records_.count(o))
        return;
    records_.emplace(o, std::const_pointer_cast<QuickRecord>(std::move(record)));
}

void TQuickIndex::remove(const Order& o)
{
    std::shared_ptr<QuickRecord> old;
    {
        std::lock_guard lock(mutex_);
        // Marked even when the record is not present yet, so the builder cannot add it back after
        // its removal.
        if (building_)
            touched_.insert(o);
        auto it = records_.find(o);
        if (it == records_.end())
            return;
        old = std::move(it->second);
        records_.erase(it);
    }
    QuickRecordWiper::Wipe(old);
}

void TQuickIndex::RemoveEntry(const QString& dateKey)
{
    remove(entryOrder(dateKey));
}

void TQuickIndex::RemoveDocument(const DocumentKey& key)
{
    remove(documentOrder(key));
}

// Records are detached under the lock and wiped outside it; building_ is left unchanged.
void TQuickIndex::Clear()
{
    std::map<Order, std::shared_ptr<QuickRecord>> old;
    {
        std::lock_guard lock(mutex_);
        old.swap(records_);
        touched_.clear();
    }
    for (auto& [order, r] : old)
        QuickRecordWiper::Wipe(r);
}

// Called before the builder thread starts so that every change from then on is recorded in
// touched_.
void TQuickIndex::BeginBuild()
{
    std::lock_guard lock(mutex_);
    building_ = true;
    touched_.clear();
}

void TQuickIndex::EndBuild()
{
    std::lock_guard lock(mutex_);
    building_ = false;
    touched_.clear();
}

bool TQuickIndex::building() const
{
    std::lock_guard lock(mutex_);
    return building_;
}

size_t TQuickIndex::size() const
{
    std::lock_guard lock(mutex_);
    return records_.size();
}

// Copies only the shared pointers, in index order; holding them keeps those records from being
// wiped while a search reads them.
std::vector<QuickRecordPtr> TQuickIndex::Snapshot() const
{
    std::vector<QuickRecordPtr> all;
    std::lock_guard lock(mutex_);
    all.reserve(records_.size());
    for (const auto& [order, r] : records_)
        all.push_back(r);
    return all;
}

// The search runs on the snapshot without the lock, so Put and removals can go on during it.
QuickResult TQuickIndex::Search(const QString& text, const QDate& today, QuickLimits limits) const
{
    return QuickSearchRecords(Snapshot(), text, today, limits);
}

// ---- reading the journal ------------------------------------------------------

namespace {

QString plainOf(const QByteArray& stored, const TextKey& key, const TextIdentity& identity)
{
    const QByteArray rich = DecipherText(stored, key, identity);
    // An empty deciphered text gives an empty plain text; a CipherError from deciphering is
    // handled by the callers.
    return rich.isEmpty() ? QString() : rtf::PlainTextOfRtf(rich);
}

}  // namespace

// Returns null when the journal has no text stored for the day.
QuickRecordPtr ReadQuickEntry(TSearchReader& reader, const TextKey& key, const QString& dateKey)
{
    const std::optional<QByteArray> stored = reader.EntryTextOf(dateKey);
    if (!stored)
        return nullptr;
    return MakeQuickRecord(SearchHitKind::Entry, dateKey, {}, plainOf(*stored, key, TextIdentity::Day(dateKey)));
}

QuickRecordPtr ReadQuickDocument(TSearchReader& reader, const TextKey& key, const DocumentKey& document)
{
    const std::optional<QByteArray> stored = reader.DocumentTextOf(document.name, document.category);
    if (!stored)
        return nullptr;
    return MakeQuickRecord(SearchHitKind::Document, document.name, document.category,
                           plainOf(*stored, key, TextIdentity::Document(document.name, document.category)));
}

void ApplyQuickChange(TQuickIndex& index, TSearchReader& reader, const TextKey& key, const JournalChange& change)
{
    using K = JournalChange::Kind;
    // A written record is read back and replaced; a removed one, or one no longer found, is taken
    // out. A CipherError also removes it, since its text cannot be searched under this key.
    switch (change.kind) {
        case K::EntryWritten:
        case K::EntryRemoved:
            try {
                if (QuickRecordPtr r =
                        change.kind == K::EntryWritten ? ReadQuickEntry(reader, key, change.dateKey) : nullptr)
                    index.Put(std::move(r));
                else
                    index.RemoveEntry(change.dateKey);
            } catch (const CipherError&) {
                index.RemoveEntry(change.dateKey);
            }
            break;
        case K::DocumentWritten:
        case K::DocumentRemoved:
            try {
                if (QuickRecordPtr r =
                        change.kind == K::DocumentWritten ? ReadQuickDocument(reader, key, change.document) : nullptr)
                    index.Put(std::move(r));
                else
                    index.RemoveDocument(change.document);
            } catch (const CipherError&) {
                index.RemoveDocument(change.document);
            }
            break;
        // These need a full rebuild, which TQuickIndexKeeper::follow starts itself.
        case K::Everything:
        case K::KeyChanged:
            break;
    }
}

void BuildQuickIndex(TQuickIndex& index, TSearchReader& reader, const TextKey& key, const std::atomic<bool>* cancel,
                     const std::function<void()>& progress)
{
    int visited = 0;
    // Counts every record visited, reporting progress every 500 and checking the cancel flag
    // before each record.
    auto cancelled = [&] {
        if (progress && ++visited % 500 == 0)
            progress();
        return cancel && cancel->load(std::memory_order_relaxed);
    };
    // Entries are read newest first and documents after them; errors other than CipherError end
    // the build and reach the caller.
    for (const QString& k : reader.EntryKeysNewestFirst()) {
        if (cancelled())
            return;
        try {
            index.AddBuilt(
                MakeQuickRecord(SearchHitKind::Entry, k, {}, plainOf(reader.EntryText(k), key, TextIdentity::Day(k))));
        } catch (const CipherError&) {
            // Not readable under this key: nothing of it can be found.
        }
    }
    for (const TSearchReader::Document& d : reader.DocumentsByName()) {
        if (cancelled())
            return;
        try {
            index.AddBuilt(MakeQuickRecord(
                SearchHitKind::Document, d.name, d.category,
                plainOf(reader.DocumentText(d.rowId), key, TextIdentity::Document(d.name, d.category))));
        } catch (const CipherError&) {
        }
    }
}

// ---- keeping in step ---------------------------------------------------------

TQuickIndexKeeper::TQuickIndexKeeper(TDataModule1& data) : data_(data)
{
    // Every journal change passes through follow from here on.
    listener_ = data_.Changes().Listen([this](const JournalChange& c) { follow(c); });
}

TQuickIndexKeeper::~TQuickIndexKeeper()
{
    // The listener is removed first, then the builder is stopped, and then the remaining texts are
    // wiped by Clear.
    data_.Changes().Forget(listener_);
    stopBuild();
    index_.Clear();
}

void TQuickIndexKeeper::stopBuild()
{
    cancel_ = true;
    if (builder_.joinable())
        builder_.join();
    // Reset after the join so that the next build starts without a cancel request.
    cancel_ = false;
}

void TQuickIndexKeeper::Start()
{
    // An earlier build is cancelled and joined before the index is emptied, so its AddBuilt calls
    // cannot reach the new index.
    stopBuild();
    index_.Clear();
    if (!data_.isOpen())
        return;
    index_.BeginBuild();
    // The thread gets its own copy of the key, shared through the lambda, together with the
    // database path.
    auto key = std::make_shared<TextKeyCopy>(data_.textKey());
    const QString path = data_.paths().database();
    builder_ = std::thread([this, key, path] {
        try {
            // A connection of its own: one connection is never used by two threads.
            Connection c;
            c.open(path, true);
            TSearchReader reader(c);
            BuildQuickIndex(index_, reader, key->key(), &cancel_, progress_);
        } catch (const std::exception&) {
            // The index lacks what could not be read; the search dialog still reads the journal.
        }
        // Reached whether the build ends, is cancelled or throws, so building_ never stays set;
        // progress is reported from the builder thread.
        index_.EndBuild();
        if (progress_ && !cancel_)
            progress_();
    });
}

// Waits for the build to finish without cancelling it.
void TQuickIndexKeeper::WaitForBuild()
{
    if (builder_.joinable())
        builder_.join();
}

void TQuickIndexKeeper::follow(const JournalChange& change)
{
    using K = JournalChange::Kind;
    // A change of everything or of the key makes every record suspect, so the index is rebuilt
    // from the start.
    if (change.kind == K::Everything || change.kind == K::KeyChanged) {
        Start();
        return;
    }
    try {
        // Any other failure, such as a database error, removes the changed record rather than
        // leaving its old text searchable.
        ApplyQuickChange(index_, data_.Reader(), data_.textKey(), change);
    } catch (const std::exception&) {
        // A record that cannot be read back is one the quick search cannot show.
        if (change.kind == K::EntryWritten || change.kind == K::EntryRemoved)
            index_.RemoveEntry(change.dateKey);
        else
            index_.RemoveDocument(change.document);
    }
}

}  // namespace qlr
