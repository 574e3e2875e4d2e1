#pragma once
#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace qlr {

// A colour as the settings file stores it: 0x00BBGGRR for plain colours
// (red in the low byte), 0xFF0000nn for a system colour of the desktop theme,
// and the two special values below. Kept in this form so that a system colour
// read from the file is written back under its name.
using ColourValue = std::uint32_t;

inline constexpr ColourValue kColourNone = 0x1FFFFFFF;
inline constexpr ColourValue kColourDefault = 0x20000000;

constexpr ColourValue RgbValue(int r, int g, int b)
{
    return ColourValue(r & 0xFF) | ColourValue(g & 0xFF) << 8 | ColourValue(b & 0xFF) << 16;
}

// A colour name ("clRed", "clBtnFace", any case) or a number ("$00BBGGRR",
// "0x...", decimal); nothing for any other text.
std::optional<ColourValue> ColourFromText(const QString& text);

// The colour's name where it has one, else "$" and eight upper-case hex digits.
QString ColourToText(ColourValue value);

// The colour on screen; system colours come from the application palette.
QColor ToQColor(ColourValue value);
ColourValue FromQColor(const QColor& colour);

}  // namespace qlr
