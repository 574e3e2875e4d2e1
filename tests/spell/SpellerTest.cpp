/*
 * Tests TSpeller over the fixture dictionaries: checking and suggestions, words added for good or
 * ignored for the run, applying a language and word list, fallbacks when a dictionary is missing,
 * and loading in the background. Each test builds its spellers from the same Spell.cfg, so a
 * second speller shows what the first one saved.
 */
#include "spell/core/SpellConfig.h"
#include "spell/core/Speller.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SpellFixture.h"

using namespace qlr;

namespace {

// Writes the dictionaries into a "dicts" subfolder, and make() can be called more than once to
// build fresh spellers over the same config.
class SpellerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        test::WriteFixtureDictionaries(dir.filePath("dicts"));
    }
    QString cfg() const { return dir.filePath("Spell.cfg"); }
    std::unique_ptr<TSpeller> make()
    {
        auto s = std::make_unique<TSpeller>(cfg(), QStringList{dir.filePath("dicts")});
        s->open();
        return s;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(SpellerTest, ChecksWordsAndSuggestsCloseOnes)
{
    auto s = make();
    ASSERT_TRUE(s->isReady());
    EXPECT_EQ(s->language(), "en_US");
    EXPECT_TRUE(s->isCorrect("hello"));
    // Capitalised and all-capital forms of a known word are accepted too.
    EXPECT_TRUE(s->isCorrect("Hello"));  // a capital at the start of a sentence
    EXPECT_TRUE(s->isCorrect("HELLO"));
    EXPECT_FALSE(s->isCorrect("helo"));
    EXPECT_FALSE(s->isCorrect("Quillary"));
    EXPECT_EQ(s->suggestions("helo").value(0), "hello");
    EXPECT_EQ(s->suggestions("wrold").value(0), "world");
    // A word far from every dictionary word gets no suggestions.
    EXPECT_TRUE(s->suggestions("zzzzzzzz").isEmpty());
}

TEST_F(SpellerTest, AddedWordsAreKeptInSpellCfgAndIgnoredOnesOnlyForTheRun)
{
    {
        auto s = make();
        QSignalSpy accepted(s.get(), &TSpeller::wordsAccepted);
        EXPECT_FALSE(s->isCorrect("Quillary"));
        EXPECT_TRUE(s->addWord("Quillary"));
        EXPECT_TRUE(s->isCorrect("Quillary"));
        s->ignoreWord("blorb");
        EXPECT_TRUE(s->isCorrect("blorb"));
        // wordsAccepted fired once for the added word and once for the ignored one.
        EXPECT_EQ(accepted.count(), 2);
    }
    const SpellConfig saved = ReadSpellConfig(cfg());
    EXPECT_EQ(saved.userWords, QStringList{"Quillary"});
    EXPECT_EQ(saved.language, "en_US");
    auto again = make();
    EXPECT_TRUE(again->isCorrect("Quillary"));
    // Only the added word reached Spell.cfg; the ignored one is gone in a new speller.
    EXPECT_FALSE(again->isCorrect("blorb"));
}

TEST_F(SpellerTest, ChosenLanguageAndWordListApplyAtOnceAndAtTheNextStart)
{
    auto s = make();
    ASSERT_TRUE(s->addWord("Quillary"));
    QSignalSpy changed(s.get(), &TSpeller::dictionaryChanged);
    // The blank entry and the repeated "Tagebuch" are dropped, and the new list replaces the old
    // one rather than adding to it.
    EXPECT_TRUE(s->apply("de_DE", {"Tagebuch", " ", "Tagebuch"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(s->language(), "de_DE");
    EXPECT_TRUE(s->isCorrect("schläft"));
    EXPECT_TRUE(s->isCorrect("Tagebuch"));
    EXPECT_FALSE(s->isCorrect("Quillary"));  // taken off the list
    EXPECT_FALSE(s->isCorrect("hello"));
    // The change is written at once and a speller built afterwards starts in de_DE.
    EXPECT_EQ(ReadSpellConfig(cfg()), (SpellConfig{"de_DE", {"Tagebuch"}}));
    EXPECT_EQ(make()->language(), "de_DE");
}

TEST_F(SpellerTest, AMissingChosenDictionaryFallsBackAndNoDictionaryAcceptsEverything)
{
    ASSERT_TRUE(WriteSpellConfig(cfg(), {"fr_FR", {}}));
    // The config names fr_FR, which is not installed, so the speller falls back to en_US.
    EXPECT_EQ(make()->language(), "en_US");

    TSpeller none(cfg(), {dir.filePath("nothing here")});
    none.open();
    EXPECT_FALSE(none.isReady());
    EXPECT_TRUE(none.dictionaries().isEmpty());
    // With no dictionary every word passes and nothing is suggested.
    EXPECT_TRUE(none.isCorrect("xqzzy"));
    EXPECT_TRUE(none.suggestions("xqzzy").isEmpty());
}

TEST_F(SpellerTest, AWordListThatCannotBeWrittenIsReportedButTheWordCounts)
{
    TSpeller s(dir.filePath("no/such/folder/Spell.cfg"), {dir.filePath("dicts")});
    s.open();
    // addWord returns false when Spell.cfg cannot be written, yet the word is accepted for this
    // run.
    EXPECT_FALSE(s.addWord("Quillary"));
    EXPECT_TRUE(s.isCorrect("Quillary"));
}

TEST_F(SpellerTest, LoadsTheDictionaryInTheBackgroundAndSaysWhenItIsReady)
{
    TSpeller s(cfg(), QStringList{dir.filePath("dicts")});
    QSignalSpy changed(&s, &TSpeller::dictionaryChanged);
    s.openInBackground();
    // Until the dictionary is in, nothing is marked wrong.
    EXPECT_FALSE(s.isReady());
    EXPECT_TRUE(s.isCorrect("helo"));
    // dictionaryChanged is awaited until the load is done; it fires once for the whole load.
    while (!s.isReady())
        ASSERT_TRUE(changed.wait());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(s.language(), "en_US");
    EXPECT_FALSE(s.isCorrect("helo"));
}

TEST_F(SpellerTest, ACommandDuringTheLoadWaitsForTheDictionary)
{
    TSpeller s(cfg(), QStringList{dir.filePath("dicts")});
    s.openInBackground();
    // suggestions blocks until the background load is done, so its answer is already the real one.
    EXPECT_EQ(s.suggestions("helo").value(0), "hello");
    EXPECT_TRUE(s.isReady());
    EXPECT_TRUE(s.addWord("Quillary"));
    EXPECT_TRUE(s.isCorrect("Quillary"));
}

TEST_F(SpellerTest, ACommandBeforeTheLoadHasStartedLoadsTheDictionary)
{
    // The program starts the load only once its window is on the screen; a
    // check asked for before that must not find the speller empty.
    TSpeller s(cfg(), QStringList{dir.filePath("dicts")});
    // Neither open nor openInBackground was called; waitForDictionary loads the dictionary itself.
    s.waitForDictionary();
    EXPECT_TRUE(s.isReady());
    EXPECT_EQ(s.language(), "en_US");
    EXPECT_FALSE(s.isCorrect("helo"));
}
