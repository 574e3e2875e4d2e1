#pragma once
#include "settings/Choosers.h"

#include <QList>
#include <QTextCursor>
#include <QTextEdit>

#include <optional>

namespace qlr::test {

// Selects [start, start + length) in the editor.
inline void Select(QTextEdit& edit, int start, int length)
{
    QTextCursor c = edit.textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
}

// The character format at `pos` (of the character that starts there).
inline QTextCharFormat FormatAt(const QTextDocument* doc, int pos)
{
    QTextCursor c(const_cast<QTextDocument*>(doc));
    c.setPosition(pos + 1);
    return c.charFormat();
}

// Answers the font and colour dialogs from a script and records what they were shown.
class ScriptedEditDialogs final : public ChooserSeam {
public:
    ScriptedEditDialogs() { SetChooserSeam(this); }
    ~ScriptedEditDialogs() override { SetChooserSeam(nullptr); }
    ScriptedEditDialogs(const ScriptedEditDialogs&) = delete;
    ScriptedEditDialogs& operator=(const ScriptedEditDialogs&) = delete;

    std::optional<FontSetting> chooseFont(QWidget*, const FontSetting& initial) override
    {
        fontsShown.append(initial);
        return fontAnswer;
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor& initial) override
    {
        coloursShown.append(initial);
        return colourAnswer;
    }

    std::optional<FontSetting> fontAnswer;
    std::optional<QColor> colourAnswer;
    QList<FontSetting> fontsShown;
    QList<QColor> coloursShown;
};

}  // namespace qlr::test
