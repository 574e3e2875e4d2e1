#pragma once
// The spelling commands of the main window: "Spell Check", "Live Spell
// Check" and "Spelling Options...", with the live checker they drive.
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QTextEdit;
class QWidget;

namespace qlr {

class TLiveSpell;
class TSpeller;
class TSpellCheckForm;
class TSpellOptionsForm;

class TSpellCommands : public QObject {
    Q_OBJECT
public:
    using EditorProvider = std::function<QTextEdit*()>;

    // `speller` is opened already; `editor` gives the active editor's text
    // control (nullptr: none); `window` parents the dialogs.
    TSpellCommands(TSpeller& speller, EditorProvider editor, QWidget* window);
    ~TSpellCommands() override;

    TLiveSpell& live() const { return *live_; }
    TSpeller& speller() const { return speller_; }
    // The dialogs are made the first time their command needs them, then kept.
    TSpellCheckForm* spellCheckForm();
    TSpellOptionsForm* spellOptionsForm();

    // "Spell Check" is enabled only with an active editor.
    void updateEnabled();
    // Adds the three commands to a menu.
    void fillMenu(QMenu* menu);

    QAction* SpellCheckAction = nullptr;
    QAction* LiveSpellAction = nullptr;  // checkable; its state is the setting LiveSpell
    QAction* SpellOptionsAction = nullptr;

private:
    TSpeller& speller_;
    EditorProvider editor_;
    QWidget* window_;
    TLiveSpell* live_ = nullptr;
    TSpellCheckForm* spellCheckForm_ = nullptr;
    TSpellOptionsForm* spellOptionsForm_ = nullptr;
};

}  // namespace qlr
