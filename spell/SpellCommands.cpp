/*
 * Holds the main window's three spelling commands and the live checker they drive. The constructor
 * makes the checker and the actions; "Live Spell Check" feeds its checked state straight to the
 * checker. "Spell Check" and "Spelling Options..." ask the provider for the active editor each
 * time they run, and the two dialogs are created on first use, then reused.
 */
#include "spell/SpellCommands.h"

#include "spell/LiveSpell.h"
#include "spell/SpellCheckUnit.h"
#include "spell/SpellOptionsUnit.h"
#include "spell/core/Speller.h"

#include <QAction>
#include <QMenu>
#include <QTextEdit>

namespace qlr {

// Parented to the window, so the commands and their children go when the window does.
TSpellCommands::TSpellCommands(TSpeller& speller, EditorProvider editor, QWidget* window)
    : QObject(window), speller_(speller), editor_(std::move(editor)), window_(window)
{
    live_ = new TLiveSpell(speller_, this);

    SpellCheckAction = new QAction(QStringLiteral("Spell Check"), this);
    SpellCheckAction->setObjectName(QStringLiteral("SpellCheckAction"));
    SpellCheckAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    SpellCheckAction->setStatusTip(QStringLiteral("Check the spelling of the open entry"));
    SpellCheckAction->setToolTip(QStringLiteral("Spell Check (Ctrl+F7)"));
    // The editor is asked for at trigger time, so a missing editor makes the command do nothing
    // even while the action is enabled.
    connect(SpellCheckAction, &QAction::triggered, this, [this] {
        if (QTextEdit* e = editor_())
            spellCheckForm()->Execute(e);
    });

    LiveSpellAction = new QAction(QStringLiteral("Live Spell Check"), this);
    LiveSpellAction->setObjectName(QStringLiteral("LiveSpellAction"));
    LiveSpellAction->setCheckable(true);
    LiveSpellAction->setStatusTip(QStringLiteral("Underline misspelt words while typing"));
    // The action starts unchecked, and nothing calls setEnabled until it is first toggled.
    connect(LiveSpellAction, &QAction::toggled, live_, &TLiveSpell::setEnabled);

    SpellOptionsAction = new QAction(QStringLiteral("Spelling Options..."), this);
    SpellOptionsAction->setObjectName(QStringLiteral("SpellOptionsAction"));
    // Focus goes back to the editor after the dialog, if there is one.
    connect(SpellOptionsAction, &QAction::triggered, this, [this] {
        spellOptionsForm()->Execute();
        if (QTextEdit* e = editor_())
            e->setFocus();
    });
    // The enabled state is set only here and by later calls to updateEnabled(), which must follow
    // any change of the active editor.
    updateEnabled();
}

TSpellCommands::~TSpellCommands() = default;

// The dialog's parent is the window, which owns it from then on.
TSpellCheckForm* TSpellCommands::spellCheckForm()
{
    if (!spellCheckForm_)
        spellCheckForm_ = new TSpellCheckForm(speller_, window_);
    return spellCheckForm_;
}

TSpellOptionsForm* TSpellCommands::spellOptionsForm()
{
    if (!spellOptionsForm_)
        spellOptionsForm_ = new TSpellOptionsForm(speller_, window_);
    return spellOptionsForm_;
}

void TSpellCommands::updateEnabled()
{
    SpellCheckAction->setEnabled(editor_() != nullptr);
}

void TSpellCommands::fillMenu(QMenu* menu)
{
    menu->addAction(SpellCheckAction);
    menu->addAction(LiveSpellAction);
    menu->addAction(SpellOptionsAction);
}

}  // namespace qlr
