#pragma once
#include <QObject>

#include <functional>

class QMenu;
class QTextEdit;

namespace qlr {

struct AppPaths;
class Settings;
class TEditActions;
class TFindPanel;
class TMainForm;
class TPrintActions;
class TPrintPreviewForm;
class TSounds;
class TSpellCommands;
class TSpeller;
class TStatusBarClock;

// The commands on the active editor, around the window's editor tabs: editing
// and formatting (TEditActions, with the editor pop-up menu and the emoticon
// tool bar), the find bar under the tabs, printing, preview and quick export,
// and spelling ("Spell Check", "Live Spell Check", "Spelling Options...", the
// live checker on every editor that becomes active). Fills the main tool bar
// and carries the tabs' caption, status and presence to the window.
class TEditingArea : public QObject {
    Q_OBJECT
public:
    TEditingArea(TMainForm& window, const AppPaths& paths, Settings& settings, TSounds& sounds,
                 TStatusBarClock& status);

    TEditActions* editActions() const { return editActions_; }
    TFindPanel* findPanel() const { return findPanel_; }
    TPrintActions* printActions() const { return printActions_; }
    // The live checker and its commands; other boxes (the to-do description)
    // join through spellCommands()->live().attach(box).
    TSpellCommands* spellCommands() const { return spell_; }
    // The editors' pop-up menu; other commands may add themselves at its end.
    QMenu* editorPopup() const { return editorPopup_; }

private:
    void buildSpelling(const AppPaths& paths, const std::function<QTextEdit*()>& richEdit);
    void buildToolBars();

    TMainForm& window_;
    TEditActions* editActions_ = nullptr;
    TFindPanel* findPanel_ = nullptr;
    TPrintPreviewForm* printPreview_ = nullptr;
    TPrintActions* printActions_ = nullptr;
    QMenu* editorPopup_ = nullptr;
    TSpeller* speller_ = nullptr;
    TSpellCommands* spell_ = nullptr;
};

}  // namespace qlr
