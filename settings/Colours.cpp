/*
 * Converts colour values between their stored integer form, a text form and QColor. A value is
 * plain RGB with red in the low byte, a system colour with 0xFF in the high byte and a
 * colour-table index in the low byte, or one of the kColourNone and kColourDefault markers. kNames
 * supplies names for text in both directions. roleOf and palette() turn a system index into a
 * colour from the running application's palette.
 */
#include "settings/Colours.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace qlr {
namespace {

// Example: sys(5) is 0xFF000005, which ToQColor reads as index 5 and roleOf maps to
// QPalette::Base.
constexpr ColourValue sys(int index)
{
    return 0xFF000000u | ColourValue(index);
}

// A row of kNames. The name is matched case-insensitively when parsing and returned exactly as
// written when formatting.
struct NamedColour {
    const char* name;
    ColourValue value;
};

// The standard colours, then the system colours by their index in the
// desktop's colour table.
constexpr std::array<NamedColour, 52> kNames{{
    {"clBlack", RgbValue(0, 0, 0)},
    {"clMaroon", RgbValue(128, 0, 0)},
    {"clGreen", RgbValue(0, 128, 0)},
    {"clOlive", RgbValue(128, 128, 0)},
    {"clNavy", RgbValue(0, 0, 128)},
    {"clPurple", RgbValue(128, 0, 128)},
    {"clTeal", RgbValue(0, 128, 128)},
    {"clGray", RgbValue(128, 128, 128)},
    {"clSilver", RgbValue(192, 192, 192)},
    {"clRed", RgbValue(255, 0, 0)},
    {"clLime", RgbValue(0, 255, 0)},
    {"clYellow", RgbValue(255, 255, 0)},
    {"clBlue", RgbValue(0, 0, 255)},
    {"clFuchsia", RgbValue(255, 0, 255)},
    {"clAqua", RgbValue(0, 255, 255)},
    {"clWhite", RgbValue(255, 255, 255)},
    {"clMoneyGreen", RgbValue(192, 220, 192)},
    {"clSkyBlue", RgbValue(166, 202, 240)},
    {"clCream", RgbValue(255, 251, 240)},
    {"clMedGray", RgbValue(160, 160, 164)},
    {"clActiveBorder", sys(10)},
    {"clActiveCaption", sys(2)},
    {"clAppWorkSpace", sys(12)},
    {"clBackground", sys(1)},
    {"clBtnFace", sys(15)},
    {"clBtnHighlight", sys(20)},
    {"clBtnShadow", sys(16)},
    {"clBtnText", sys(18)},
    {"clCaptionText", sys(9)},
    {"clDefault", kColourDefault},
    {"clGradientActiveCaption", sys(27)},
    {"clGradientInactiveCaption", sys(28)},
    {"clGrayText", sys(17)},
    {"clHighlight", sys(13)},
    {"clHighlightText", sys(14)},
    {"clHotLight", sys(26)},
    {"clInactiveBorder", sys(11)},
    {"clInactiveCaption", sys(3)},
    {"clInactiveCaptionText", sys(19)},
    {"clInfoBk", sys(24)},
    {"clInfoText", sys(23)},
    {"clMenu", sys(4)},
    {"clMenuBar", sys(30)},
    {"clMenuHighlight", sys(29)},
    {"clMenuText", sys(7)},
    {"clNone", kColourNone},
    {"clScrollBar", sys(0)},
    {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)},
    {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},
    {"clWindowText", sys(8)},
}};

// Index 25 and any index above 30 have no case and fall back to QPalette::Window. Several indices
// share a role, so different system colours can show the same colour.
QPalette::ColorRole roleOf(int index)
{
    switch (index) {
        case 0:
            return QPalette::Button;  // scroll bar
        case 1:
            return QPalette::Dark;  // desktop background
        case 2:
        case 27:
            return QPalette::Highlight;  // active caption
        case 3:
        case 28:
            return QPalette::Mid;  // inactive caption
        case 4:
        case 30:
            return QPalette::Window;  // menu, menu bar
        case 5:
            return QPalette::Base;
        case 6:
            return QPalette::Shadow;  // window frame
        case 7:
            return QPalette::WindowText;  // menu text
        case 8:
            return QPalette::Text;
        case 9:
            return QPalette::HighlightedText;  // caption text
        case 10:
        case 11:
            return QPalette::Mid;  // borders
        case 12:
            return QPalette::Dark;  // application work space
        case 13:
        case 29:
            return QPalette::Highlight;
        case 14:
            return QPalette::HighlightedText;
        case 15:
            return QPalette::Button;  // button face
        case 16:
            return QPalette::Dark;  // button shadow
        case 17:
            return QPalette::PlaceholderText;  // grey text
        case 18:
            return QPalette::ButtonText;
        case 19:
            return QPalette::WindowText;
        case 20:
            return QPalette::Light;  // button highlight
        case 21:
            return QPalette::Shadow;
        case 22:
            return QPalette::Midlight;
        case 23:
            return QPalette::ToolTipText;
        case 24:
            return QPalette::ToolTipBase;
        case 26:
            return QPalette::Link;  // hot light
        default:
            return QPalette::Window;
    }
}

// QGuiApplication::palette needs a GUI application. If there is only a QCoreApplication or no
// application at all, the cast gives null and a default QPalette is used.
QPalette palette()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

}  // namespace

std::optional<ColourValue> ColourFromText(const QString& text)
{
    // Names are tried first, after trimming and ignoring case, so "clwindow" parses; numbers are
    // tried only if no name matches.
    const QString t = text.trimmed();
    for (const NamedColour& c : kNames)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);  // system colours are negative in decimal
    // Decimal text may be negative: -16777211 passes this check, and the uint32 cast wraps it to
    // 0xFF000005, the system colour clWindow. Text that does not parse, or falls outside INT32_MIN
    // to UINT32_MAX, gives nullopt.
    if (!ok || v < INT32_MIN || v > UINT32_MAX)
        return std::nullopt;
    return ColourValue(std::uint32_t(v));
}

QString ColourToText(ColourValue value)
{
    for (const NamedColour& c : kNames)
        if (c.value == value)
            return QLatin1String(c.name);
    // A value without a name becomes "$" and eight upper-case hex digits. For example, 0x00FF8000
    // gives "$00FF8000", which ColourFromText reads back through its "$" branch.
    return QLatin1Char('$') + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QColor ToQColor(ColourValue value)
{
    // The two markers are handled first, so they never reach the system or RGB branches.
    if (value == kColourNone)
        return QColor(Qt::transparent);
    if (value == kColourDefault)
        return palette().color(QPalette::Window);
    if ((value & 0xFF000000u) == 0xFF000000u)
        return palette().color(roleOf(int(value & 0xFF)));
    // Plain RGB: red comes from the low byte, then green and blue; the high byte is not used here.
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

ColourValue FromQColor(const QColor& colour)
{
    // toRgb gives RGB components for HSV or CMYK colours. Alpha is dropped, so the Qt::transparent
    // made from kColourNone comes back as RgbValue(0,0,0), not kColourNone.
    const QColor c = colour.toRgb();
    return RgbValue(c.red(), c.green(), c.blue());
}

}  // namespace qlr
