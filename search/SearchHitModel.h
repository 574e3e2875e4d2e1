#pragma once
// The rows of the results grid as a table model: one small record a hit, the
// texts a record's rows share kept once, and the trailing empty row the next
// hit fills.
#include "search/engine/SearchEngine.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

namespace qlr {

class TSearchHitModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Location, Start, Length, Color, Ordinal, Type, Entry, DaysAgo, Excerpt, TextOffset, Unused, Columns };

    explicit TSearchHitModel(QObject* parent = nullptr);

    // No hits, and the memory of the last ones given back.
    void clear();
    // Appends the hits below the ones listed, in one insertion.
    void append(const std::vector<SearchHit>& batch);
    // The hits, replacing every row at once.
    void replace(const std::vector<SearchHit>& hits);

    int hitCount() const { return int(rows_.size()); }
    // A field as the hit held it; empty on the trailing row and outside.
    QString cell(int row, int column) const;
    // What the row's hit opens; none for the trailing row.
    std::optional<SearchHitKind> kind(int row) const;
    // The memory the rows take, roughly: what a listing costs.
    size_t bytes() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // What the rows of one record share.
    struct Record {
        QString location;
        QString ordinal;
        QString type;
        QString entry;
        QString daysAgo;
    };
    struct Row {
        // The excerpt in UTF-8 (half the memory of the text for most
        // journals), in the shared block of excerpts.
        quint32 excerptAt = 0;
        quint16 excerptBytes = 0;
        int record = 0;
        int textOffset = 0;
        quint16 start = 0;
        quint16 length = 0;
        SearchHitKind kind = SearchHitKind::Entry;
        bool tinted = false;
        bool first = false;
    };
    void add(const SearchHit& hit);

    std::vector<Row> rows_;
    std::vector<Record> records_;
    // Every excerpt one after another: a row costs its text and a few numbers.
    std::vector<QByteArray> excerpts_;  // blocks of kBlockBytes, never moved once full
};

}  // namespace qlr
