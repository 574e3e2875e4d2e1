/*
 * Provides the editing commands of a QTextEdit: character style, colour, bullets, alignment,
 * indent, plain paste, time stamps and embedded pictures. Commands read the current state through
 * SelectionCharFormat, which takes the format of the first selected character, and then either
 * merge a new format through the editor or rewrite document fragments directly. Removing a
 * property cannot be done by merging, so ClearCharProperty first collects format runs with RunsIn
 * and then rewrites them. Multi-step commands group their changes into one edit block, so each
 * undoes in one step.
 */
#include "editors/commands/TextCommands.h"

#include "core/Clock.h"
#include "settings/SettingsData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace qlr {
namespace {

// The system colours that stand for "automatic" text and "no" highlight.
constexpr ColourValue kWindowTextColour = 0xFF000008u;
constexpr ColourValue kWindowColour = 0xFF000005u;

// Both the "none" and "default" markers count as no colour.
bool IsEmptyColour(ColourValue v)
{
    return v == kColourNone || v == kColourDefault;
}

// The runs of one character format inside [start, end), collected before any
// of them is changed, as changing a run splits and merges fragments.
struct Run {
    int from;
    int to;
    QTextCharFormat format;
};

// Clips each fragment to [start, end) and drops fragments that lie entirely outside it. Blocks are
// walked from the one holding start until one begins at or after end.
QList<Run> RunsIn(const QTextDocument* doc, int start, int end)
{
    QList<Run> runs;
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int from = std::max(start, frag.position());
            const int to = std::min(end, frag.position() + frag.length());
            if (from < to)
                runs.append({from, to, frag.charFormat()});
        }
    }
    return runs;
}

// Every selected paragraph, in order.
template <typename F>
void ForEachSelectedBlock(QTextEdit* edit, F&& f)
{
    // The block holding the selection end is included even when the selection ends at its very
    // first position.
    const QTextCursor c = edit->textCursor();
    QTextDocument* doc = edit->document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        f(b);
        if (b == last)
            break;
    }
}

// Removes one character property from the selection, or from the format for
// text typed next. Merging can only add properties, so each fragment is
// rewritten with the property taken out.
void ClearCharProperty(QTextEdit* edit, int property)
{
    // Without a selection, only the format for the next typed text changes.
    QTextCursor c = edit->textCursor();
    if (!c.hasSelection()) {
        QTextCharFormat f = edit->currentCharFormat();
        f.clearProperty(property);
        edit->setCurrentCharFormat(f);
        return;
    }
    // A separate cursor inside one edit block rewrites every run, so the whole removal undoes as
    // one step.
    QTextCursor w(edit->document());
    w.beginEditBlock();
    for (Run& run : RunsIn(edit->document(), c.selectionStart(), c.selectionEnd())) {
        if (!run.format.hasProperty(property))
            continue;
        run.format.clearProperty(property);
        w.setPosition(run.from);
        w.setPosition(run.to, QTextCursor::KeepAnchor);
        w.setCharFormat(run.format);
    }
    w.endEditBlock();
}

// Applies to the selection, or to the next typed text when nothing is selected.
void MergeChar(QTextEdit* edit, const QTextCharFormat& f)
{
    edit->mergeCurrentCharFormat(f);
}

}  // namespace

// A cursor's format is that of the character before it, so the position start + 1 reads the first
// selected character.
QTextCharFormat SelectionCharFormat(const QTextEdit* edit)
{
    const QTextCursor c = edit->textCursor();
    if (!c.hasSelection())
        return edit->currentCharFormat();
    QTextCursor first(edit->document());
    first.setPosition(c.selectionStart() + 1);
    return first.charFormat();
}

// Any weight above Medium counts as bold, so DemiBold reads as bold and Medium does not.
int StyleOf(const QTextCharFormat& f)
{
    int s = 0;
    if (f.fontWeight() > QFont::Medium)
        s |= StyleBold;
    if (f.fontItalic())
        s |= StyleItalic;
    if (f.fontUnderline())
        s |= StyleUnderline;
    if (f.fontStrikeOut())
        s |= StyleStrikeOut;
    return s;
}

int SelectionStyle(const QTextEdit* edit)
{
    return StyleOf(SelectionCharFormat(edit));
}

// The new state is the opposite of the first selected character's state, and the whole selection
// gets it. A bit other than the four styles leaves the text unchanged.
void ToggleStyle(QTextEdit* edit, int bit)
{
    const bool on = !(SelectionStyle(edit) & bit);
    QTextCharFormat f;
    switch (bit) {
        case StyleBold:
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
            break;
        case StyleItalic:
            f.setFontItalic(on);
            break;
        case StyleUnderline:
            f.setFontUnderline(on);
            break;
        case StyleStrikeOut:
            f.setFontStrikeOut(on);
            break;
        default:
            return;
    }
    MergeChar(edit, f);
}

// Only the first selected paragraph decides.
bool HasBullets(const QTextEdit* edit)
{
    const QTextBlock first = edit->document()->findBlock(edit->textCursor().selectionStart());
    return first.textList() != nullptr;
}

void ToggleBullets(QTextEdit* edit)
{
    const bool on = !HasBullets(edit);
    QTextCursor c = edit->textCursor();
    c.beginEditBlock();
    if (on) {
        // The list adds no indent of its own: the paragraph's left indent
        // places the text, and it must leave room for the bullet.
        const double minLeft = PointsToPx(kBulletIndentPoints);
        ForEachSelectedBlock(edit, [&](const QTextBlock& b) {
            QTextBlockFormat f = b.blockFormat();
            if (f.leftMargin() < minLeft) {
                QTextCursor bc(b);
                f.setLeftMargin(minLeft);
                bc.setBlockFormat(f);
            }
        });
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(0);
        c.createList(lf);
    } else {
        // Every selected paragraph loses its list, left margin and indent, whether or not it was
        // in a list.
        ForEachSelectedBlock(edit, [&](const QTextBlock& b) {
            if (QTextList* list = b.textList())
                list->remove(b);
            QTextCursor bc(b);
            QTextBlockFormat f = b.blockFormat();
            f.setLeftMargin(0);
            f.setIndent(0);
            bc.setBlockFormat(f);
        });
    }
    c.endEditBlock();
}

void SetAlignment(QTextEdit* edit, Qt::Alignment alignment)
{
    // AlignAbsolute stops left and right from swapping in right-to-left text.
    edit->setAlignment(alignment | Qt::AlignAbsolute);
}

void ShiftFirstIndent(QTextEdit* edit, double points)
{
    QTextCursor c = edit->textCursor();
    c.beginEditBlock();
    ForEachSelectedBlock(edit, [&](const QTextBlock& b) {
        QTextBlockFormat f = b.blockFormat();
        // Adds the converted amount to the first-line indent, so negative points move it back.
        f.setTextIndent(f.textIndent() + PointsToPx(points));
        QTextCursor bc(b);
        bc.setBlockFormat(f);
    });
    c.endEditBlock();
}

FontSetting SelectionFont(const QTextEdit* edit)
{
    const QTextCharFormat f = SelectionCharFormat(edit);
    const QFont font = f.font();
    FontSetting s;
    s.name = font.family();
    // A font sized in pixels reports a point size of 0 or less; such fonts read as 9.
    s.size = int(std::lround(font.pointSizeF() > 0 ? font.pointSizeF() : 9));
    const int style = StyleOf(f);
    s.bold = style & StyleBold;
    s.italic = style & StyleItalic;
    s.underline = style & StyleUnderline;
    s.strikeout = style & StyleStrikeOut;
    // No explicit foreground means automatic text, reported as the window-text colour.
    s.colour = f.hasProperty(QTextFormat::ForegroundBrush) ? FromQColor(f.foreground().color()) : kWindowTextColour;
    return s;
}

void ApplyFont(QTextEdit* edit, const FontSetting& font)
{
    QTextCursor c = edit->textCursor();
    c.beginEditBlock();
    QTextCharFormat f;
    f.setFontWeight(font.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic);
    f.setFontUnderline(font.underline);
    f.setFontStrikeOut(font.strikeout);
    f.setFontFamilies({font.name});
    // A size of 0 or less leaves each character's size as it was.
    if (font.size > 0)
        f.setFontPointSize(font.size);
    MergeChar(edit, f);
    SetTextColour(edit, font.colour);
    c.endEditBlock();
}

void SetTextColour(QTextEdit* edit, ColourValue colour)
{
    // Automatic or empty colour removes the foreground property instead of setting black, so the
    // text follows the editor's default colour.
    if (IsEmptyColour(colour) || colour == kWindowTextColour) {
        ClearCharProperty(edit, QTextFormat::ForegroundBrush);
        return;
    }
    QTextCharFormat f;
    f.setForeground(ToQColor(colour));
    MergeChar(edit, f);
}

void SetHighlight(QTextEdit* edit, ColourValue colour)
{
    if (IsEmptyColour(colour) || colour == kWindowColour) {
        ClearCharProperty(edit, QTextFormat::BackgroundBrush);
        return;
    }
    QTextCharFormat f;
    f.setBackground(ToQColor(colour));
    MergeChar(edit, f);
}

void PasteSimpleText(QTextEdit* edit)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    if (text.isEmpty())
        return;
    // Putting the text back replaces the clipboard's contents with plain text only, so the paste
    // carries no formatting; the user's clipboard keeps only that text afterwards.
    clipboard->setText(text);
    edit->paste();
}

void InsertTimeStamp(QTextEdit* edit)
{
    edit->textCursor().insertText(LongTimeText(Now().time()));
}

void AppendEntryTimeStamp(QTextEdit* edit)
{
    QTextCursor c(edit->document());
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    // An empty text already is the empty line.
    if (!edit->document()->isEmpty())
        c.insertBlock();
    // In a non-empty text, this makes a blank line and then the stamp's line; in an empty one,
    // only the stamp's line is added.
    c.insertBlock();
    c.insertText(LongTimeText(Now().time()));
    c.endEditBlock();
    edit->setTextCursor(c);
    edit->ensureCursorVisible();
}

void InsertPicture(QTextEdit* edit, const QImage& image, const QString& name, double shownWidth, double shownHeight)
{
    QTextDocument* doc = edit->document();
    const QUrl url(name);
    // The image is stored as a document resource under the name, and the inserted format refers to
    // it by that URL.
    doc->addResource(QTextDocument::ImageResource, url, image);
    QTextImageFormat f;
    f.setName(url.toString());
    // A shown size of 0 or less falls back to the image's own pixel size.
    f.setWidth(shownWidth > 0 ? shownWidth : image.width());
    f.setHeight(shownHeight > 0 ? shownHeight : image.height());
    QTextCursor c = edit->textCursor();
    c.insertImage(f);
    // Putting the cursor back into the editor leaves the caret after the picture.
    edit->setTextCursor(c);
}

}  // namespace qlr
