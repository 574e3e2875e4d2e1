// qlr-mdbreader FILE: the helper process that reads a legacy journal. It
// writes tables OtherDocs and Entry, and ToDo where the file has one, in table order on its standard output in
// the framed form of LegacyRowStream.h, each row as soon as it is read. The
// program that starts it sets its limits and kills it when it runs past them.
#include "legacy/LegacyJournal.h"
#include "legacy/LegacyRowStream.h"
#include "mdb/MdbReader.h"

#include <cstdio>
#include <optional>

namespace {

using namespace qlr;

void put(const QByteArray& frame)
{
    std::fwrite(frame.constData(), 1, size_t(frame.size()), stdout);
}

QString valueText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

std::optional<double> valueDate(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

int requireColumn(const MdbTableReader& t, const QString& table, const QString& column)
{
    const int i = t.columnIndex(column);
    if (i < 0)
        throw LegacyError(("table " + table + " has no column " + column).toStdString());
    return i;
}

void writeRows(const QString& path)
{
    MdbFile file(path);
    const QString d = QStringLiteral("OtherDocs"), e = QStringLiteral("Entry");
    std::unique_ptr<MdbTableReader> docs = file.openTable(d);
    std::unique_ptr<MdbTableReader> entries = file.openTable(e);
    const int dName = requireColumn(*docs, d, QStringLiteral("Name"));
    const int dCategory = requireColumn(*docs, d, QStringLiteral("Category"));
    const int dText = requireColumn(*docs, d, QStringLiteral("Entry"));
    const int dModified = requireColumn(*docs, d, QStringLiteral("ModifiedDateTime"));
    const int eKey = requireColumn(*entries, e, QStringLiteral("sYYYYMMDD"));
    const int eText = requireColumn(*entries, e, QStringLiteral("Entry"));
    const int eModified = requireColumn(*entries, e, QStringLiteral("ModifiedDateTime"));

    put(LegacyTotalsFrame(docs->rowCount(), entries->rowCount()));
    qint64 documentCount = 0, entryCount = 0;
    QVariantList row;
    while (docs->next(row)) {
        put(LegacyDocumentFrame(valueText(row[dName]), valueText(row[dCategory]),
                                LegacyTextBytes(valueText(row[dText])), valueDate(row[dModified])));
        ++documentCount;
    }
    while (entries->next(row)) {
        put(LegacyEntryFrame(valueText(row[eKey]), LegacyTextBytes(valueText(row[eText])), valueDate(row[eModified])));
        ++entryCount;
    }
    // The Windows edition's journal keeps its to-do list beside them.
    std::unique_ptr<MdbTableReader> toDos;
    if (file.tableNames().contains(QStringLiteral("ToDo"), Qt::CaseInsensitive))
        toDos = file.openTable(QStringLiteral("ToDo"));
    const int tText = toDos ? toDos->columnIndex(QStringLiteral("ToDo")) : -1;
    qint64 toDoCount = 0;
    if (toDos && tText >= 0) {
        const int tDate = toDos->columnIndex(QStringLiteral("YYYYMMDD"));
        const int tPriority = toDos->columnIndex(QStringLiteral("Priority"));
        const int tDone = toDos->columnIndex(QStringLiteral("Done"));
        put(LegacyToDoListFrame());
        while (toDos->next(row)) {
            put(LegacyToDoFrame(tDate < 0 ? QString() : valueText(row[tDate]),
                                tPriority < 0 ? QString() : valueText(row[tPriority]), valueText(row[tText]),
                                tDone >= 0 && !row[tDone].isNull() && row[tDone].toInt() != 0));
            ++toDoCount;
        }
    }
    put(LegacyEndFrame(documentCount, entryCount, toDoCount));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: qlr-mdbreader FILE\n", stderr);
        return 2;
    }
    int status = 0;
    try {
        writeRows(QString::fromLocal8Bit(argv[1]));
    } catch (const LegacyError& e) {
        put(LegacyFailureFrame(QString::fromUtf8(e.what())));
        status = 1;
    }
    // Anything else (memory running out among them) ends the process, which
    // the program reads as a damaged file.
    return std::fflush(stdout) == 0 ? status : 3;
}
