/*
 * Checks the name rules in core/NameOrder. CompareNames must sort names by letter while ignoring
 * case and accents, and still break every tie so that only identical strings compare equal.
 * NameLikeMatches must fold case but not accents, treat '_' as one character and honour an
 * optional escape character.
 */
#include "core/NameOrder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace qlr {
namespace {

TEST(NameOrder, CaseIsIgnoredBeyondAToZAndAccentedNamesSortAmongTheirLetters)
{
    QStringList names{"Zebra", "été", "apple", "Éclair", "Été plans", "ÖL", "eagle", "Banana", "ol", "Été"};
    // std::sort needs a "less than", so the lambda turns the three-way result into one. The
    // expected order puts accented forms after the plain one only as a tie-breaker ("ol" before
    // "ÖL"), and among names equal but for case it puts the capitalised one first ("Été" before
    // "été").
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return CompareNames(a, b) < 0; });
    EXPECT_EQ(names,
              QStringList({"apple", "Banana", "eagle", "Éclair", "Été", "été", "Été plans", "ol", "ÖL", "Zebra"}));
}

TEST(NameOrder, OnlyIdenticalNamesCompareEqual)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        // The exact sign is compared (-1, 0 or 1), so a result of -3 or 2 would fail even if its
        // sign were right.
        int expected;
    } cases[] = {
        {u"Home", u"Home", 0},    {u"Home", u"home", -1},     {u"home", u"Home", 1},
        {u"ΣΟΦΙΑ", u"σοφια", -1}, {u"straße", u"STRASSE", 1}, {u"", u"a", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareNames(QStringView(c.a), QStringView(c.b)), c.expected)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
}

TEST(NameOrder, LikeFoldsCaseKeepsAccentsAndHonoursItsEscape)
{
    const struct {
        const char16_t* pattern;
        const char16_t* text;
        // An empty optional means the pattern has no escape character.
        std::optional<char32_t> escape;
        bool matches;
    } cases[] = {
        {u"%été%", u"Été plans", {}, true},
        {u"%ÉTÉ%", u"mon été", {}, true},
        {u"%ete%", u"Été plans", {}, false},
        {u"%σοφ%", u"ΣΟΦΙΑ", {}, true},
        {u"%re%", u"Report", {}, true},
        {u"r_port", u"REPORT", {}, true},
        {u"r_port", u"rport", {}, false},
        {u"_", u"😀", {}, true},
        {u"%", u"", {}, true},
        {u"a%b%c", u"aXbYbZc", {}, true},
        {u"a%b%c", u"aXbYbZ", {}, false},
        {u"%50!%%", u"up 50% now", U'!', true},
        {u"%50!%%", u"up 500 now", U'!', false},
        {u"%a!_b%", u"xa_by", U'!', true},
        {u"%a!_b%", u"xacby", U'!', false},
        {u"%!!%", u"one!two", U'!', true},
        {u"abc!", u"abc", U'!', false},
        {u"%X%", u"box", U'x', true},
    };
    // Notable cases: "_" matches an emoji, which is two UTF-16 units, so '_' counts characters,
    // not code units. A pattern ending in the escape character matches nothing. With escape 'x',
    // "X" is a plain letter that folds to match "box", so the escape is matched exactly, without
    // folding case.
    for (const auto& c : cases)
        EXPECT_EQ(NameLikeMatches(QStringView(c.pattern), QStringView(c.text), c.escape), c.matches)
            << QString::fromUtf16(c.pattern).toStdString() << " ~ " << QString::fromUtf16(c.text).toStdString();
}

}  // namespace
}  // namespace qlr
