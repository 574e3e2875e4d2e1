/*
 * Checks how colour values are turned into settings text and back. A named value is written by its
 * name and read in any letter case, any other value is written as $ and eight hex digits, and
 * several numeric forms are accepted when reading. ToQColor and FromQColor convert between these
 * values and QColor.
 */
#include "settings/Colours.h"

#include <gtest/gtest.h>

namespace qlr {
namespace {

TEST(Colours, NamedColoursAreWrittenByNameAndReadInAnyCase)
{
    struct Case {
        const char* name;
        ColourValue value;
    };
    // The list includes system colours with 0xFF in the top byte and the two special values; each
    // must round-trip through its name.
    const Case cases[] = {
        {"clBlack", RgbValue(0, 0, 0)},
        {"clWhite", RgbValue(255, 255, 255)},
        {"clRed", RgbValue(255, 0, 0)},
        {"clBlue", RgbValue(0, 0, 255)},
        {"clNavy", RgbValue(0, 0, 128)},
        {"clMaroon", RgbValue(128, 0, 0)},
        {"clSkyBlue", RgbValue(166, 202, 240)},
        {"clCream", RgbValue(255, 251, 240)},
        {"clBtnFace", 0xFF00000F},
        {"clWindowText", 0xFF000008},
        {"clNone", kColourNone},
        {"clDefault", kColourDefault},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourToText(c.value), QString::fromLatin1(c.name));
        EXPECT_EQ(ColourFromText(QString::fromLatin1(c.name)), c.value) << c.name;
        EXPECT_EQ(ColourFromText(QString::fromLatin1(c.name).toUpper()), c.value) << c.name;
    }
}

TEST(Colours, OtherColoursAreWrittenAsDollarHex)
{
    // The hex digits run blue, green, red after a 00 top byte, so RGB (1, 2, 3) is written
    // $00030201.
    EXPECT_EQ(ColourToText(RgbValue(1, 2, 3)), "$00030201");
    EXPECT_EQ(ColourToText(RgbValue(69, 85, 105)), "$00695545");
    EXPECT_EQ(ColourToText(RgbValue(239, 211, 198)), "$00C6D3EF");
}

TEST(Colours, NumbersInEveryFormAndRejectedTexts)
{
    EXPECT_EQ(ColourFromText("$00030201"), RgbValue(1, 2, 3));
    EXPECT_EQ(ColourFromText("$00c6d3ef"), RgbValue(239, 211, 198));
    EXPECT_EQ(ColourFromText(" 0x00FF0000 "), RgbValue(0, 0, 255));
    // Decimal numbers are read as the raw value, so 255 is pure red, and -16777201 is 0xFF00000F
    // taken as a signed 32-bit number.
    EXPECT_EQ(ColourFromText("255"), RgbValue(255, 0, 0));
    EXPECT_EQ(ColourFromText("-16777201"), ColourValue(0xFF00000F));
    // Rejected: empty text, unknown names, a bare $, non-hex digits, the # form and a value wider
    // than 32 bits.
    for (const char* bad : {"", "red", "clRedd", "$", "$GG0000", "#ff0000", "$100000000"})
        EXPECT_FALSE(ColourFromText(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Colours, ScreenColours)
{
    EXPECT_EQ(ToQColor(RgbValue(75, 85, 107)), QColor(75, 85, 107));
    EXPECT_EQ(FromQColor(QColor(75, 85, 107)), RgbValue(75, 85, 107));
    // The none value turns into a fully transparent colour.
    EXPECT_EQ(ToQColor(kColourNone).alpha(), 0);
}

}  // namespace
}  // namespace qlr
