/*
 * Holds the table of colour key names and defaults, indexed by ColourKey, and the small helpers of
 * SettingsData and FontSetting. ColourKeyName, DefaultColour and defaultColours all index the
 * table by the enum's integer value, so its order must follow the enum exactly. FontSetting
 * converts to and from QFont and builds the texts shown on the font labels and hints.
 */
#include "settings/SettingsData.h"

namespace qlr {
namespace {

struct ColourKeyInfo {
    const char* name;
    ColourValue def;
};

constexpr ColourValue kWhite = RgbValue(255, 255, 255);
constexpr ColourValue kBlack = RgbValue(0, 0, 0);
constexpr ColourValue kBlue = RgbValue(0, 0, 255);

// Entries follow the ColourKey order one for one, MenuSelectedItemFont before
// MenuSelectedBorderBack included; with the array sized kColourKeyCount, one entry too many fails
// to compile.
constexpr std::array<ColourKeyInfo, kColourKeyCount> kColourKeys{{
    {"BarTitlesBackColor", 0x00695545},
    {"BarTitlesFontColor", kWhite},
    {"CalendarMonthTitleBackColor", 0x006B554B},
    {"CalendarMonthTitleFontColor", kWhite},
    {"CalendarColorBackColor", 0x00B8C2CB},
    {"CalendarColorFontColor", 0x00404435},
    {"CalendarDayOfWeekFontColor", 0x00436476},
    {"HighlightCalendarDayBackColor", kWhite},
    {"HighlightCalendarDayFontColor", kBlue},
    {"DocumentCategoryBackColor", 0x00BFCAD2},
    {"DocumentCategoryFontColor", 0x00404435},
    {"DocumentNameBackColor", 0x00B8C2CB},
    {"DocumentNameFontColor", 0x00404435},
    {"HighlightDocumentNameBackColor", kWhite},
    {"HighlightDocumentNameFontColor", kBlue},
    {"EditorTitleBackColor", 0x006B554B},
    {"EditorTitleFontColor", kWhite},
    {"MenuSelectedItemBackColor", 0x00EFD3C6},
    {"MenuSelectedItemFontColor", kBlack},
    {"MenuSelectedBorderBackColor", 0x00423835},
}};

}  // namespace

QString ColourKeyName(ColourKey key)
{
    // There is no range check: key must be one of the enum's values.
    return QLatin1String(kColourKeys[std::size_t(key)].name);
}

ColourValue DefaultColour(ColourKey key)
{
    return kColourKeys[std::size_t(key)].def;
}

std::array<ColourValue, kColourKeyCount> SettingsData::defaultColours()
{
    std::array<ColourValue, kColourKeyCount> c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = kColourKeys[i].def;
    return c;
}

QString SettingsData::programTitle() const
{
    // The alternate title is used as it stands, even when empty.
    return useAltTitle ? altTitle : kProgramTitle;
}

QFont FontSetting::toQFont() const
{
    QFont f(name);
    // A size of zero or less falls back to 9 points.
    f.setPointSize(size > 0 ? size : 9);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeout);
    return f;
}

void FontSetting::setFromQFont(const QFont& font)
{
    name = font.family();
    // When pointSize() is not positive, the fractional size is rounded instead; toQFont later
    // turns any result that is still not positive back into 9 points.
    size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    bold = font.bold();
    italic = font.italic();
    underline = font.underline();
    strikeout = font.strikeOut();
}

QString FontSetting::hint() const
{
    return name + QStringLiteral(" - Size ") + QString::number(size);
}

QString FontSetting::caption() const
{
    return hint() + QStringLiteral(" - [ Click to Change ]");
}

}  // namespace qlr
