#pragma once

// The formatting and editing commands as plain operations on a QTextEdit.
// Each one acts on the selection, or on the format for text typed next when
// nothing is selected, and is one step of the control's undo history.
#include "core/DateTimeText.h"  // LongTimeText, for the time stamps
#include "settings/Colours.h"

#include <Qt>

class QImage;
class QString;
class QTextCharFormat;
class QTextEdit;
class QTime;

namespace qlr {

struct FontSetting;

// Character style bits.
enum StyleBit : int {
    StyleBold = 1,
    StyleItalic = 2,
    StyleUnderline = 4,
    StyleStrikeOut = 8,
};

// Paragraph indents move in steps of this many points.
inline constexpr double kShiftPoints = 12.0;
// Bulleted paragraphs have at least this left indent, in points.
inline constexpr double kBulletIndentPoints = 10.0;

// The document's unit is the pixel at 96 dpi.
constexpr double PointsToPx(double points)
{
    return points * 96.0 / 72.0;
}
constexpr double PxToPoints(double px)
{
    return px * 72.0 / 96.0;
}

// The format the control reports for the selection: that of its first
// character, or the format for text typed next when nothing is selected.
QTextCharFormat SelectionCharFormat(const QTextEdit* edit);
int StyleOf(const QTextCharFormat& format);
int SelectionStyle(const QTextEdit* edit);

// Switches one style bit: off when the selection's style has it, else on.
// Only that bit changes; each character keeps its other styles.
void ToggleStyle(QTextEdit* edit, int bit);

// Bullets on the selected paragraphs, decided by the paragraph at the
// selection start.
bool HasBullets(const QTextEdit* edit);
void ToggleBullets(QTextEdit* edit);

void SetAlignment(QTextEdit* edit, Qt::Alignment alignment);

// Moves the first-line indent of every selected paragraph by `points`.
void ShiftFirstIndent(QTextEdit* edit, double points);

// The selection's style, name, size and colour (automatic colour is reported
// as the window-text system colour).
FontSetting SelectionFont(const QTextEdit* edit);
// Applies style, name, size and colour, in that order.
void ApplyFont(QTextEdit* edit, const FontSetting& font);

// Automatic text colour for the window-text system colour or an empty value.
void SetTextColour(QTextEdit* edit, ColourValue colour);
// No highlight for the window system colour or an empty value.
void SetHighlight(QTextEdit* edit, ColourValue colour);

// Leaves only the clipboard's plain text on it and pastes that, so the text
// takes the format at the insertion point. Nothing when it holds no text.
void PasteSimpleText(QTextEdit* edit);

// The current time replaces the selection.
void InsertTimeStamp(QTextEdit* edit);
// An empty line and a line with the current time at the end of the text;
// the caret goes to the end.
void AppendEntryTimeStamp(QTextEdit* edit);

// Inserts the picture at the caret, registered with the document under
// `name`, shown at `shownSize` pixels (the image's own size when empty).
void InsertPicture(QTextEdit* edit, const QImage& image, const QString& name, double shownWidth = 0,
                   double shownHeight = 0);

}  // namespace qlr
