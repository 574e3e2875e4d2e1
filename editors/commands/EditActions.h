#pragma once
// The editing, formatting and insertion commands of the main window as
// actions. They act on the active editor's text control, which the provider
// gives (nullptr: no tab open, and every command does nothing).
#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

#include "editors/commands/Emoticons.h"

class QAction;
class QEvent;
class QMenu;
class QTextEdit;
class QToolBar;
class QToolButton;
class QWidget;

namespace qlr {

class Settings;
class TFindPanel;

inline constexpr int kColourCount = 12;

class TEditActions : public QObject {
    Q_OBJECT
public:
    using EditorProvider = std::function<QTextEdit*()>;

    // `window` parents the pop-up menus and the dialogs; `settings` gives the
    // default fonts (their defaults without it).
    TEditActions(EditorProvider editor, const Settings* settings, QWidget* window);
    ~TEditActions() override;

    // Enables the commands and sets the style check marks for the current
    // editor; the main window calls it whenever its command list updates.
    void updateEnabled();

    // Find and Find Again drive this bar.
    void setFindPanel(TFindPanel* panel);

    // The split buttons of the tool bar: the arrow opens the colour menu, the
    // face applies the last chosen colour again.
    QToolButton* createFontColorButton(QWidget* parent);
    QToolButton* createHighlightButton(QWidget* parent);
    // `EmoticonToolBar` with its 22 buttons, or the 22 buttons added to a
    // tool bar the window made; either way the bar is enabled with the editor.
    QToolBar* createEmoticonToolBar(QWidget* parent);
    void fillEmoticonToolBar(QToolBar* bar);
    // `EditorPopup`; `searchFor` ("Search For...") ends it when given.
    QMenu* createEditorPopup(QWidget* parent, QAction* searchFor = nullptr);
    // Fills the menu bar's Edit menu.
    void fillEditMenu(QMenu* edit);

    // Every action, to be added to the main window so their keys work.
    QList<QAction*> allActions() const;

    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
    QAction* CutAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;
    QAction* SelectAllAction = nullptr;
    QAction* PasteSimpleTextAction = nullptr;
    QAction* InsertTimeAction = nullptr;
    QAction* InsertAnotherEntryAction = nullptr;
    QAction* BoldAction = nullptr;
    QAction* ItalicAction = nullptr;
    QAction* UnderlineAction = nullptr;
    QAction* StrikeOutAction = nullptr;
    QAction* BulletsAction = nullptr;
    QAction* AlignLeftAction = nullptr;
    QAction* CenterAction = nullptr;
    QAction* AlignRightAction = nullptr;
    QAction* ShiftLeftAction = nullptr;
    QAction* ShiftRightAction = nullptr;
    QAction* FontAction = nullptr;
    QAction* DefaultFontAction = nullptr;
    QAction* DefaultFont2Action = nullptr;
    QAction* DefaultFont3Action = nullptr;
    // Black, Navy, Blue, Teal, Aqua, Maroon, Red, Green, Lime, Yellow, Purple, Gray.
    std::array<QAction*, kColourCount> ColorActions{};
    std::array<QAction*, kColourCount> HighlightActions{};
    QAction* OtherColorAction = nullptr;
    QAction* NonHighlightAction = nullptr;
    QAction* OtherHighlightAction = nullptr;
    QAction* FindAction = nullptr;
    QAction* FindAgainAction = nullptr;
    std::array<QAction*, kEmoticonCount> EmoticonActions{};

    QMenu* ColorPopupMenu = nullptr;
    QMenu* HighlightPopupMenu = nullptr;

    // Keeps the editor and the find box from taking the keys of these
    // commands for their own bindings (Ctrl+Y would redo). Installed on each
    // editor the provider gives as the commands are updated.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The colour the button faces apply now.
    QAction* lastColorAction() const { return lastColor_; }
    QAction* lastHighlightAction() const { return lastHighlight_; }

private:
    QAction* make(const char* name, const QString& caption, const QKeySequence& key = {}, const QString& hint = {});
    void buildColourActions();
    void updateDefaultFontHints();
    void updateChecks(QTextEdit* edit);
    // Runs `f` on the active editor, if there is one.
    void onEditor(QAction* action, const std::function<void(QTextEdit*)>& f);
    QMenu* createInsertMenu(QWidget* parent);
    QMenu* createFormatMenu(QWidget* parent);
    void chooseColour(QAction* colour);
    void chooseHighlight(QAction* highlight);
    void fontActionExecute(QTextEdit* edit);
    void defaultFont(QTextEdit* edit, int number);
    // The focused edit control for the clipboard commands, else the editor.
    QWidget* clipboardTarget(QTextEdit* edit) const;

    EditorProvider editor_;
    const Settings* settings_;
    QWidget* window_;
    QPointer<TFindPanel> findPanel_;
    QAction* lastColor_ = nullptr;
    QAction* lastHighlight_ = nullptr;
    QPointer<QToolButton> fontColorButton_;
    QPointer<QToolButton> highlightButton_;
    QPointer<QToolBar> emoticonToolBar_;
    // Submenus enabled with the editor ("Insert", "Format", "Font Color", "Highlight").
    QList<QPointer<QMenu>> governedMenus_;
    QList<QAction*> governed_;
    // Commands whose keys go to the command even while an editor has the focus.
    QList<QAction*> routed_;
};

}  // namespace qlr
