/*
 * Builds small dictionaries on disk and a speller over them, so the spelling tests never depend on
 * what the machine has installed. WriteDictionary writes the .aff/.dic pair for one language,
 * WriteFixtureDictionaries writes en_US and de_DE, and SpellerFixture puts both in a temporary
 * folder and opens a TSpeller there before each test.
 */
#pragma once
// Tiny dictionaries written by the tests themselves, so no test depends on
// what the machine has installed.
#include "spell/core/Speller.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qlr::test {

// Creates the folder if needed; a file that cannot be opened is skipped without a report.
inline void WriteDictionary(const QString& folder, const QString& name, const QStringList& words)
{
    QDir().mkpath(folder);
    QFile aff(QDir(folder).filePath(name + QStringLiteral(".aff")));
    if (aff.open(QIODevice::WriteOnly))
        aff.write("SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n");
    QFile dic(QDir(folder).filePath(name + QStringLiteral(".dic")));
    if (dic.open(QIODevice::WriteOnly)) {
        // The .dic file starts with the word count, then holds one UTF-8 word per line; three
        // words give "3" on its first line.
        dic.write(QByteArray::number(words.size()) + '\n');
        for (const QString& w : words)
            dic.write(w.toUtf8() + '\n');
    }
}

inline const QStringList kEnglishWords = {
    QStringLiteral("the"),   QStringLiteral("quick"), QStringLiteral("brown"), QStringLiteral("fox"),
    QStringLiteral("jumps"), QStringLiteral("over"),  QStringLiteral("lazy"),  QStringLiteral("dog"),
    QStringLiteral("hello"), QStringLiteral("world"), QStringLiteral("see"),   QStringLiteral("and"),
    QStringLiteral("end"),   QStringLiteral("a"),     QStringLiteral("word"),  QStringLiteral("at")};

inline const QStringList kGermanWords = {QStringLiteral("der"), QStringLiteral("hund"), QStringLiteral("schläft")};

// en_US and de_DE in `folder`.
inline void WriteFixtureDictionaries(const QString& folder)
{
    WriteDictionary(folder, QStringLiteral("en_US"), kEnglishWords);
    WriteDictionary(folder, QStringLiteral("de_DE"), kGermanWords);
}

// An open speller over the fixture dictionaries in a temporary folder.
class SpellerFixture : public ::testing::Test {
protected:
    // Spell.cfg lives in the same temporary folder as the dictionaries, so each test starts with
    // no saved language or user words.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WriteFixtureDictionaries(dir.path());
        speller = std::make_unique<TSpeller>(dir.filePath("Spell.cfg"), QStringList{dir.path()});
        // open() loads the dictionary before the test body runs.
        speller->open();
    }
    QTemporaryDir dir;
    std::unique_ptr<TSpeller> speller;
};

}  // namespace qlr::test
