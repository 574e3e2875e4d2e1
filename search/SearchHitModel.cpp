/*
 * Keeps the results grid's rows compactly. add splits each hit into three parts: a record of the
 * texts that consecutive rows of one location share, a small Row of numbers, and its excerpt as
 * UTF-8 appended to blocks of 1 MiB. cell builds each field back from these parts. rowCount
 * reports one row more than there are hits; cell and kind answer that trailing row as empty. clear
 * and replace reset the model and give the memory back; append inserts a batch in one step.
 */
#include "search/SearchHitModel.h"

namespace qlr {

namespace {
// The size of one block of excerpts; a row's excerpt never spans two blocks.
constexpr qsizetype kBlockBytes = qsizetype(1) << 20;
}  // namespace

TSearchHitModel::TSearchHitModel(QObject* parent) : QAbstractTableModel(parent) {}

void TSearchHitModel::clear()
{
    beginResetModel();
    // Swapping with empty vectors frees their capacity, which clearing them would keep.
    std::vector<Row>().swap(rows_);
    std::vector<Record>().swap(records_);
    std::vector<QByteArray>().swap(excerpts_);
    endResetModel();
}

void TSearchHitModel::add(const SearchHit& h)
{
    // A record's first row names it; its further rows share that record.
    const bool first =
        !h.ordinal.isEmpty() || !h.type.isEmpty() || records_.empty() || records_.back().location != h.location;
    if (first)
        records_.push_back({h.location, h.ordinal, h.type, h.entry, h.daysAgo});
    Row r;
    // Excerpts are cut to 0xffff bytes so their size fits the 16-bit excerptBytes.
    const QByteArray excerpt = h.excerpt.toUtf8().left(0xffff);
    // A block that cannot take the whole excerpt is left as it is and a new one is started: a
    // block holding 1,048,500 bytes gets no 100-byte excerpt.
    if (excerpts_.empty() || excerpts_.back().size() + excerpt.size() > kBlockBytes)
        excerpts_.emplace_back();
    // The block index goes in the upper 12 bits and the offset in the lower 20; block 2 at offset
    // 300 packs to 2 << 20 | 300 = 2097452.
    r.excerptAt = quint32(excerpts_.size() - 1) << 20 | quint32(excerpts_.back().size());
    r.excerptBytes = quint16(excerpt.size());
    excerpts_.back().append(excerpt);
    // The row belongs to the last record, whether it was just added or was already there.
    r.record = int(records_.size()) - 1;
    r.textOffset = h.textOffset.toInt();
    r.start = quint16(h.start.toUInt());
    r.length = quint16(std::min<qsizetype>(h.length.toUInt(), 0xffff));
    r.kind = h.kind;
    r.tinted = h.color == QLatin1String("1");
    r.first = first;
    rows_.push_back(std::move(r));
}

void TSearchHitModel::append(const std::vector<SearchHit>& batch)
{
    if (batch.empty())
        return;
    // The new rows take the trailing row's index onward: with 10 hits and a batch of 3 they become
    // rows 10 to 12, and the trailing row moves to 13.
    const int from = int(rows_.size());
    // The trailing empty row stays last: the new rows go in before it.
    beginInsertRows({}, from, from + int(batch.size()) - 1);
    for (const SearchHit& h : batch)
        add(h);
    endInsertRows();
}

void TSearchHitModel::replace(const std::vector<SearchHit>& hits)
{
    beginResetModel();
    std::vector<Row>().swap(rows_);
    std::vector<Record>().swap(records_);
    std::vector<QByteArray>().swap(excerpts_);
    rows_.reserve(hits.size());
    for (const SearchHit& h : hits)
        add(h);
    endResetModel();
}

QString TSearchHitModel::cell(int row, int column) const
{
    // A row equal to the hit count is the trailing row, which has no data.
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const Row& r = rows_[size_t(row)];
    const Record& rec = records_[size_t(r.record)];
    switch (Column(column)) {
        case Location:
            return rec.location;
        case Start:
            return QString::number(r.start);
        case Length:
            return QString::number(r.length);
        case Color:
            return r.tinted ? QStringLiteral("1") : QStringLiteral("0");
        case Ordinal:
            // Only a record's first row shows its ordinal, type, entry and days; its later rows
            // leave these blank.
            return r.first ? rec.ordinal : QString();
        case Type:
            return r.first ? rec.type : QString();
        case Entry:
            return r.first ? rec.entry : QString();
        case DaysAgo:
            return r.first ? rec.daysAgo : QString();
        case Excerpt:
            // The upper bits pick the block and the lower 20 give the offset in it, as add packed
            // them.
            return QString::fromUtf8(excerpts_[r.excerptAt >> 20].constData() + (r.excerptAt & 0xfffff),
                                     r.excerptBytes);
        case TextOffset:
            return QString::number(r.textOffset);
        case Unused:
        case Columns:
            break;
    }
    return {};
}

std::optional<SearchHitKind> TSearchHitModel::kind(int row) const
{
    if (row < 0 || row >= int(rows_.size()))
        return std::nullopt;
    return rows_[size_t(row)].kind;
}

size_t TSearchHitModel::bytes() const
{
    // Capacity rather than size is counted, since reserved space is taken too; the record texts
    // count only as the size of their QString members.
    size_t n = rows_.capacity() * sizeof(Row) + records_.capacity() * sizeof(Record);
    for (const QByteArray& b : excerpts_)
        n += size_t(b.capacity());
    return n;
}

int TSearchHitModel::rowCount(const QModelIndex& parent) const
{
    // One row more than the hits: the trailing empty row.
    return parent.isValid() ? 0 : int(rows_.size()) + 1;
}

int TSearchHitModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant TSearchHitModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.row(), index.column());
}

QVariant TSearchHitModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The captions follow the Column order; Ordinal's is empty.
    static const char* const captions[] = {"Location", "Start",    "Length",           "Color", "",      "Type",
                                           "Entry",    "Days Ago", "Matching Excerpt", "Start", "Length"};
    return section >= 0 && section < Columns ? QString::fromLatin1(captions[section]) : QString();
}

}  // namespace qlr
