/*
 * Builds a throwaway journal for benchmarks by creating the journal file in a temporary folder and
 * filling it with one enciphered rich-text entry for each day from first to last, both included.
 * Every entry is written in a single transaction. The words come from a fixed list, picked by a
 * generator seeded with seed, so the same seed and span always give the same entries. The folder
 * and the file in it go away when the struct is destroyed.
 */
#pragma once
// A journal in a temporary folder with one enciphered entry of about 2,000
// characters (five paragraphs of plain words) for every day of a span.
#include "core/DefaultPassPhrase.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"
#include "storage/Connection.h"
#include "storage/Transaction.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

namespace qlr::bench {

struct DailyJournal {
    QTemporaryDir dir;
    QString db;
    TLbBlowfish key;

    DailyJournal(const QDate& first, const QDate& last, quint32 seed)
    {
        // The file sits inside dir, so db is only valid while this struct lives.
        db = dir.filePath("QLR.db");
        TDataModule1::CreateJournalFile(db);
        key.SetPassPhrase(kDefaultPassPhrase);
        const QStringList words = QString(
                                      "the morning light river walked along garden letter wrote evening quiet "
                                      "friend dinner rain window coffee market train station mountain")
                                      .split(' ');
        QRandomGenerator rng(seed);
        Connection c;
        c.open(db);
        Transaction tx(c);
        // Prepared once and run again for each day, instead of compiling the SQL on every insert.
        Statement insert(c, "INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)");
        // If first is after last, the loop inserts nothing and an empty transaction is committed.
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
            for (int para = 0; para < 5; ++para) {
                // Each entry gets 300 words, and the 20 words average 5.7 letters, so 300 × 6.7
                // with the spaces comes to about 2,010 characters.
                for (int w = 0; w < 60; ++w)
                    rtf += words[rng.bounded(int(words.size()))].toLatin1() + ' ';
                rtf += "\\par\n";
            }
            // The closing brace ends the group opened in the header. The optional from
            // EncipherText is dereferenced because enciphering is expected to succeed here.
            insert.run({DateToKey(d).toLongLong(), *EncipherText(rtf + "}", key)});
        }
        tx.commit();
    }
};

}  // namespace qlr::bench
