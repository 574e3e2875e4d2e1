/*
 * Helpers for search tests that need stored data. Rtf builds a minimal rich-text body.
 * SearchJournal makes a fresh journal database in a temporary folder and holds a cipher key, so
 * entry and document can store enciphered texts. SetUp must run before either insert, since it
 * opens the connection and sets the key.
 */
#pragma once
#include "core/DefaultPassPhrase.h"
#include "storage/DatabaseUnit.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"
#include "storage/Connection.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qlr::test {

// Rich text with one paragraph per item.
inline QByteArray Rtf(const QStringList& paragraphs)
{
    QByteArray body;
    for (const QString& p : paragraphs) {
        for (QChar c : p) {
            if (c.unicode() < 128)
                body.append(char(c.unicode()));
            else
                body.append("\\u" + QByteArray::number(c.unicode() > 32767 ? c.unicode() - 65536 : c.unicode()) + "?");
        }
        body.append("\\par\n");
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + body + "}";
}

// A new journal in a temporary folder; texts stored under the default pass phrase.
class SearchJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("QLR.db");
        TDataModule1::CreateJournalFile(path);
        db.open(path);
        key.SetPassPhrase(kDefaultPassPhrase);
    }
    void entry(const QString& dateKey, const QByteArray& rich)
    {
        // The date key is stored as an integer and the text is enciphered with the key set in
        // SetUp.
        db.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {dateKey.toLongLong(), *EncipherText(rich, key)});
    }
    void document(const QString& name, const QString& category, const QByteArray& rich)
    {
        db.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                {name, category, *EncipherText(rich, key)});
    }
    QTemporaryDir dir;
    QString path;
    Connection db;
    TLbBlowfish key;
};

}  // namespace qlr::test
