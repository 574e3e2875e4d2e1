/*
 * Builds a temporary journal database once per process, on the first call to Journal(), and its
 * constructor does all the work. The constructor generates rich texts from a fixed seed, stores
 * them enciphered under the default pass phrase, and writes plain-text copies into plainDir. It
 * then copies the database and re-enciphers the copy under a pass phrase, filling the strong-form
 * fields. Benchmarks only read the fields afterwards.
 */
#pragma once
// A twenty-year journal for the search benchmarks: 7,300 enciphered entries of
// about 3,000 characters and 1,000 documents; two terms that occur together in
// 5% of the records, and words of a small vocabulary that every record holds.
// The same texts are written out as plain text for grep.
#include "core/DefaultPassPhrase.h"
#include "editors/rtf/RtfCodec.h"
#include "storage/BusyWork.h"
#include "storage/Connection.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/JournalKeys.h"
#include "storage/LbBlowfish.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace qlr::bench {

constexpr int kEntries = 7300;
constexpr int kDocuments = 1000;
const QDate kToday(2026, 12, 31);

struct BenchJournal {
    QTemporaryDir dir;
    QString db, plainDir;
    TLbBlowfish key;
    // Records holding both terms, counted while generating: i % 20 == 7 over 8,300 records gives
    // 415.
    int withBoth = 0;
    // The same journal under a user's pass phrase, in the strong form.
    QString strongDb;
    TLbBlowfish strongStandardKey;
    std::unique_ptr<SecretKey> strongKey;

    BenchJournal()
    {
        db = dir.filePath("QLR.db");
        plainDir = dir.filePath("plain");
        QDir().mkpath(plainDir);
        TDataModule1::CreateJournalFile(db);
        key.SetPassPhrase(kDefaultPassPhrase);
        const QStringList words = QString(
                                      "the morning light river walked along garden letter wrote evening quiet "
                                      "friend dinner rain window coffee market train station mountain "
                                      "weather book reading children school music long short bright cold")
                                      .split(' ');
        // A fixed seed gives the same texts, and so the same counts, on every run.
        QRandomGenerator rng(2024);
        Connection c;
        c.open(db);
        Transaction tx(c);
        auto text = [&](bool hasTerms) {
            QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
            int length = 0;
            // Once the running length passes this offset, each paragraph built from then on gets
            // the phrase once, after its first word past it.
            const int termAt = rng.bounded(2000);
            // Paragraphs of 60 words are added until at least 3,000 bytes of words are written.
            while (length < 3000) {
                QByteArray para;
                for (int w = 0; w < 60; ++w) {
                    para += words[rng.bounded(int(words.size()))].toLatin1() + ' ';
                    if (hasTerms && length + para.size() > termAt && !para.contains("Zephyr")) {
                        para += "Zephyr met the quokka ";
                    }
                }
                length += int(para.size());
                // One paragraph in four, at random, is wrapped in a bold group.
                rtf += (rng.bounded(4) == 0 ? "{\\b " + para + "}" : para) + "\\par\n";
            }
            return rtf + "}";
        };
        // Writes the plain copy first, then returns the enciphered text; spaces in the name become
        // underscores, so "Document 0001" becomes Document_0001.
        auto store = [&](const QByteArray& rich, QString name) {
            QFile f(plainDir + '/' + name.replace(' ', '_'));
            f.open(QIODevice::WriteOnly);
            f.write(rtf::PlainTextOfRtf(rich).toUtf8());
            return *EncipherText(rich, key);
        };
        // The first date is chosen so that the 7,300th entry falls on kToday.
        const QDate first = kToday.addDays(-kEntries + 1);
        for (int i = 0; i < kEntries + kDocuments; ++i) {
            const bool both = i % 20 == 7;
            withBoth += both;
            const QByteArray rich = text(both);
            // The first 7,300 records are dated entries keyed by the date's digits as a number;
            // the rest are documents.
            if (i < kEntries) {
                const QString k = DateToKey(first.addDays(i));
                c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {k.toLongLong(), store(rich, k)});
            } else {
                // The numbers are zero-padded to four digits, from Document 0000 to Document 0999.
                const QString name = QStringLiteral("Document %1").arg(i - kEntries, 4, 10, QChar('0'));
                c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                       {name, QStringLiteral("Notes"), store(rich, name)});
            }
        }
        tx.commit();
        c.close();

        strongDb = dir.filePath("strong.db");
        QFile::copy(db, strongDb);
        Connection s;
        s.open(strongDb);
        NewPassPhraseKey made = MakePassPhraseKey(QStringLiteral("correct horse battery staple"));
        strongStandardKey.SetPassPhrase(QStringLiteral("correct horse battery staple"));
        BusyWork quiet;
        // made.key is used here before it is moved into strongKey below, so this order must stay.
        ReEncipherJournal(s, key, TextKey(strongStandardKey, made.key.get()), &made.record, quiet);
        strongKey = std::move(made.key);
    }
};

inline BenchJournal& Journal()
{
    // Built on the first call; main calls this before timing starts, so the build is not measured.
    static BenchJournal j;
    return j;
}

}  // namespace qlr::bench
