/*
 * Tests the pieces of the spelling code that need no dictionary loaded: SpellWords, which finds
 * the words of a paragraph as start/length spans; the Spell.cfg reader and writer; and the search
 * for dictionary pairs with the choice of a default. The spans are checked both through the text
 * they cover and as raw numbers.
 */
#include "spell/core/Dictionaries.h"
#include "spell/core/SpellConfig.h"
#include "spell/core/SpellWords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SpellFixture.h"

using namespace qlr;

namespace {

// Turns each span back into its text, so the cases can be written as plain word lists.
QStringList wordsOf(const QString& text)
{
    QStringList out;
    for (const WordSpan& w : SpellWords(text))
        out << text.mid(w.start, w.length);
    return out;
}

}  // namespace

TEST(SpellWords, FindsTheWordsOfAParagraph)
{
    // Apostrophes inside a word keep it whole, quotes around it are dropped, hyphens and periods
    // split, and any token with digits or underscores, or that looks like a link, mail address or
    // path, gives no word.
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {"Hello, world!", {"Hello", "world"}},
        {"don't stop, it\u2019s 'quoted'", {"don't", "stop", "it\u2019s", "quoted"}},
        {"na\u00efve caf\u00e9 \u00fcber", {"na\u00efve", "caf\u00e9", "\u00fcber"}},
        {"well-known e.g.", {"well", "known", "e", "g"}},
        {"abc123 x2y 3rd snake_case 2009", {}},
        {"see http://exmaple.com/x and www.foo.org, mail bob@exmaple.com C:\\dir\\file a/b", {"see", "and", "mail"}},
        {"", {}},
        {"  \t ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wordsOf(c.text), c.words) << c.text.toStdString();
}

TEST(SpellWords, SpansPointIntoTheText)
{
    // "teh" starts at 2 after the two blanks, and "end" at 6; the period is not part of it.
    const auto spans = SpellWords(u"  teh end.");
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0], (WordSpan{2, 3}));
    EXPECT_EQ(spans[1], (WordSpan{6, 3}));
}

TEST(SpellConfigFile, RoundTripsAndToleratesMissingOrOddFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Spell.cfg");
    // A file that does not exist reads as an empty config.
    EXPECT_EQ(ReadSpellConfig(path), SpellConfig{});

    const SpellConfig c{"de_DE", {"Quillary", "caf\u00e9"}};
    ASSERT_TRUE(WriteSpellConfig(path, c));
    EXPECT_EQ(ReadSpellConfig(path), c);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines that belong to no section are ignored, section names match in any case, values are
    // trimmed, and blank and repeated words are dropped.
    f.write("junk line\r\n[spelling]\r\nlanguage= en_US \r\n\r\n[WORDS]\r\nfoo\r\n\r\nfoo\r\n bar \r\n");
    f.close();
    EXPECT_EQ(ReadSpellConfig(path), (SpellConfig{"en_US", {"foo", "bar"}}));

    // Writing into a folder that does not exist reports failure.
    EXPECT_FALSE(WriteSpellConfig(dir.filePath("no/such/folder/Spell.cfg"), c));
}

TEST(Dictionaries, PairsAreFoundAndTheEarlierFolderWins)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("program"), second = dir.filePath("system");
    test::WriteDictionary(first, "en_US", {"one"});
    test::WriteDictionary(second, "en_US", {"two"});
    test::WriteDictionary(second, "de_DE", {"drei"});
    QFile lone(QDir(second).filePath("fr_FR.aff"));  // no .dic beside it
    ASSERT_TRUE(lone.open(QIODevice::WriteOnly));
    lone.close();

    // A missing folder is skipped, an .aff without its .dic is not a dictionary, and the en_US in
    // the first folder hides the one in the second.
    const auto found = FindDictionaries({first, dir.filePath("missing"), second});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].name, "de_DE");
    EXPECT_EQ(found[1].name, "en_US");
    EXPECT_TRUE(found[1].dic.startsWith(first));
}

// Choice order: the system language if installed, else en_US, else the first in the list; an empty
// list gives an empty name.
TEST(Dictionaries, DefaultIsTheSystemLanguageThenUsEnglishThenTheFirst)
{
    const QList<DictionaryFile> both{{"de_DE", "", ""}, {"en_US", "", ""}};
    EXPECT_EQ(DefaultDictionaryName(both, "de_DE"), "de_DE");
    EXPECT_EQ(DefaultDictionaryName(both, "fr_FR"), "en_US");
    EXPECT_EQ(DefaultDictionaryName({{"de_DE", "", ""}}, "C"), "de_DE");
    // An unknown code is shown as the code itself.
    EXPECT_EQ(DefaultDictionaryName({}, "en_US"), "");
    EXPECT_EQ(DictionaryDisplayName("en_US"), "English (United States)");
    EXPECT_EQ(DictionaryDisplayName("xx_nonsense"), "xx_nonsense");
}
