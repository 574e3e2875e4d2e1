#include "search/engine/SearchEngine.h"

#include "editors/rtf/RtfCodec.h"
#include "storage/DateKeys.h"
#include "storage/SearchReader.h"

#include <QAbstractTextDocumentLayout>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdlib>

namespace qlr {

namespace {

bool isSeparator(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

}  // namespace

QString AsciiUpper(QString text)
{
    for (QChar& c : text)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - ('a' - 'A')));
    return text;
}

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

int SearchCutOffKey(const QDate& today, SearchRange range)
{
    const QDate d = SearchCutOffDate(today, range);
    return d.isValid() ? DateToKey(d).toInt() : 0;
}

std::vector<SearchLine> SearchLinesOf(QTextDocument& doc)
{
    doc.setTextWidth(kSearchLayoutWidth);
    // Forces the layout of every block at the width set.
    doc.documentLayout()->documentSize();
    std::vector<SearchLine> lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const QTextLayout* layout = b.layout();
        if (!layout || layout->lineCount() == 0) {
            lines.push_back({text, b.position()});
            continue;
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
    return lines;
}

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

QString SearchExcerpt(const QString& line, int p, int* start)
{
    const int from = p - 50 < 1 ? 1 : p - 50;
    if (start)
        *start = p <= 50 ? p : 51;
    return line.mid(from - 1, 100);
}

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

bool TRecordSearch::MayHoldEveryTerm(const QString& plainText) const
{
    if (terms_.isEmpty())
        return false;
    const QString text = compared(plainText);
    for (const QString& t : terms_)
        if (!text.contains(t))
            return false;
    return true;
}

int TRecordSearch::SearchRecord(const std::vector<SearchLine>& lines, SearchHitKind kind, const QString& key,
                                const QString& category, std::vector<SearchHit>& out)
{
    if (terms_.isEmpty() || full_)
        return 0;
    std::vector<QString> cmp;
    cmp.reserve(lines.size());
    for (const SearchLine& l : lines)
        cmp.push_back(compared(l.text));
    for (const QString& t : terms_) {
        bool present = false;
        for (const QString& l : cmp)
            if (FindTermInLine(l, t, wholeWords_) > 0) {
                present = true;
                break;
            }
        if (!present)
            return 0;
    }

    colour_ = !colour_;
    bool counted = false;
    // Known from where the record came, never from its Type text: a
    // category may read "Calendar Entry" too.
    const bool isEntry = kind == SearchHitKind::Entry;
    const size_t before = out.size();
    // Only the first row names the record, but a listing may repeat its type and
    // title on every row: each row is counted with them.
    size_t heading = 0;
    for (const QString& t : terms_) {
        if (IsPassedOverTerm(t))
            continue;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int p = FindTermInLine(cmp[i], t, wholeWords_);
            if (p == 0)
                continue;
            SearchHit h;
            h.kind = kind;
            if (!counted) {
                h.ordinal = QString::number(recordCount_ + 1);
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
            h.length = QString::number(t.size());
            h.color = colour_ ? QStringLiteral("1") : QStringLiteral("0");
            h.textOffset = QString::number(lines[i].offset + p - 1);
            if (!counted)
                heading = size_t(h.type.size() + h.entry.size()) * sizeof(QChar);
            const size_t bytes = SearchHitBytes(h) + (counted ? heading : 0);
            if (rows_ >= limits_.rows || bytes > limits_.bytes - std::min(bytes_, limits_.bytes)) {
                full_ = true;
                return int(out.size() - before);
            }
            if (!counted) {
                ++recordCount_;
                counted = true;
            }
            ++rows_;
            bytes_ += bytes;
            out.push_back(std::move(h));
        }
    }
    return int(out.size() - before);
}

TJournalSearch::TJournalSearch(TSearchReader& reader, TextKey key, SearchOptions options, QDate today,
                               SearchLimits limits)
    : reader_(reader), key_(key), options_(std::move(options)), today_(today), state_(options_, today_, limits)
{
}

void TJournalSearch::searchRecord(const QByteArray& stored, SearchHitKind kind, const QString& key,
                                  const QString& category, QTextDocument& doc, std::vector<SearchHit>& all,
                                  const Sink& sink)
{
    const QByteArray rich = DecipherText(
        stored, key_, kind == SearchHitKind::Entry ? TextIdentity::Day(key) : TextIdentity::Document(key, category));
    if (shortcut_ && !state_.MayHoldEveryTerm(rtf::PlainTextOfRtf(rich)))
        return;
    if (rich.isEmpty())
        doc.clear();
    else
        rtf::ReadRtf(rich, &doc);
    std::vector<SearchHit> rows;
    if (state_.SearchRecord(SearchLinesOf(doc), kind, key, category, rows) == 0)
        return;
    all.insert(all.end(), rows.begin(), rows.end());
    if (sink.hitsFound)
        sink.hitsFound(rows, int(all.size()), state_.recordCount());
}

std::vector<SearchHit> TJournalSearch::Run(const Sink& sink)
{
    std::vector<SearchHit> all;
    std::vector<QString> keys;
    std::vector<TSearchReader::Document> docs;
    if (options_.entries)
        keys = reader_.EntryKeysNewestFirst();
    if (options_.documents)
        docs = reader_.DocumentsByName();
    if (sink.started)
        sink.started(int(keys.size() + docs.size()));
    if (state_.terms().isEmpty())
        return all;

    QTextDocument doc;
    const qint64 cutOff = SearchCutOffKey(today_, options_.range);
    for (const QString& k : keys) {
        if (state_.full())
            return all;
        if (sink.recordVisited)
            sink.recordVisited();
        if (k.toLongLong() <= cutOff)
            continue;
        searchRecord(reader_.EntryText(k), SearchHitKind::Entry, k, {}, doc, all, sink);
    }
    int number = 0;
    for (const TSearchReader::Document& d : docs) {
        if (state_.full())
            return all;
        if (sink.documentVisited)
            sink.documentVisited(++number);
        if (sink.recordVisited)
            sink.recordVisited();
        searchRecord(reader_.DocumentText(d.rowId), SearchHitKind::Document, d.name, d.category, doc, all, sink);
    }
    return all;
}

}  // namespace qlr
