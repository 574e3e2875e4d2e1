// Makes an empty journal from the schema; leaves an existing file alone.
#include "storage/DatabaseUnit.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qlr_mkjournal PATH\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(path))
        return 0;
    try {
        qlr::TDataModule1::CreateJournalFile(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qlr_mkjournal: %s\n", e.what());
        return 1;
    }
    return 0;
}
