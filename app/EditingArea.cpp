/*
 * Builds the commands on the active editor: edit and format actions, the find bar, printing with a
 * preview window made on first use, the editor pop-up menu and spelling. All of them reach the
 * current text through one richEdit callback that asks the workspace for its active editor on each
 * call, so they follow tab changes without being reconnected. The constructor registers the
 * actions on the window, fills the tool bars, forwards workspace signals to the window, layout and
 * status bar, and adds one enabling rule for the edit, print and spell commands.
 */
#include "app/EditingArea.h"

#include "app/CommandEnabling.h"
#include "app/Icons.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/Sounds.h"
#include "app/StatusBarClock.h"
#include "core/AppPaths.h"
#include "editors/BaseEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "editors/commands/EditActions.h"
#include "editors/commands/FindPanel.h"
#include "print/PrintActions.h"
#include "print/PrintPreviewUnit.h"
#include "settings/Settings.h"
#include "spell/core/Dictionaries.h"
#include "spell/LiveSpell.h"
#include "spell/SpellCommands.h"
#include "spell/core/Speller.h"
#include "ui/DeferredIcon.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace qlr {

TEditingArea::TEditingArea(TMainForm& window, const AppPaths& paths, Settings& settings, TSounds& sounds,
                           TStatusBarClock& status)
    : QObject(&window), window_(window)
{
    TMainLayout& layout = window.layout();
    TEditorWorkspace& workspace = *window.workspace();
    // The callback is evaluated on every call and gives null when no tab is open.
    auto richEdit = [&workspace]() -> QTextEdit* {
        TBaseEditorFrame* e = workspace.ActiveEditor();
        return e ? e->RichEdit : nullptr;
    };
    editActions_ = new TEditActions(richEdit, &settings, &window);
    findPanel_ = new TFindPanel(richEdit, layout.MainPanel);
    layout.MainPanel->layout()->addWidget(findPanel_);
    findPanel_->setSettings(&settings);
    findPanel_->setSoundPlayer([&sounds](const QString& name) { sounds.Play(name); });
    editActions_->setFindPanel(findPanel_);
    // The preview window is made the first time it is needed, then kept.
    auto preview = [this]() -> TPrintPreviewForm& {
        if (!printPreview_)
            printPreview_ = new TPrintPreviewForm(&window_);
        return *printPreview_;
    };
    // The print actions get three callbacks: one for the active editor, one for the window's
    // caption subtitle, and the preview maker.
    printActions_ = new TPrintActions([&workspace] { return workspace.ActiveEditor(); },
                                      [&window] { return window.captionSubtitle(); }, preview, &window);
    // "Search For..." joins at the end once the search is built.
    editorPopup_ = editActions_->createEditorPopup(&window, nullptr);
    workspace.setEditorPopupMenu(editorPopup_);
    // This must come after the pop-up menu is made, because buildSpelling extends that menu.
    buildSpelling(paths, richEdit);

    // The commands' keys work wherever the focus is in the window.
    window.addActions(editActions_->allActions());
    window.addActions({workspace.SaveAction, workspace.CloseTabAction, workspace.CloseAllOtherTabsAction,
                       workspace.CloseAllTabsAction, workspace.GoToTodayAction, workspace.DeleteEntryAction});
    window.addActions(printActions_->allActions());
    buildToolBars();

    connect(&workspace, &TEditorWorkspace::captionSubtitleChanged, &window, &TMainForm::SetCaptionSubtitle);
    connect(&workspace, &TEditorWorkspace::statusMessage, &status, &TStatusBarClock::ShowStatusMessage);
    // The find bar stays open without tabs and searches the next one opened.
    connect(&workspace, &TEditorWorkspace::tabsPresenceChanged, &layout, &TMainLayout::ShowEditors);
    connect(&workspace, &TEditorWorkspace::tabDoubleClicked, &layout, &TMainLayout::TabPanelDblClick);
    // Every editor that becomes active is checked as it is typed.
    connect(&workspace, &TEditorWorkspace::activeEditorChanged, this, [this](TBaseEditorFrame* editor) {
        // A null editor, with no tab active, leaves the checker on whatever box it had.
        if (editor)
            spell_->live().attach(editor->RichEdit);
    });
    // One rule refreshes the enabled state of the edit, print and spell commands together.
    window.commandUpdates().addRule([this] {
        editActions_->updateEnabled();
        printActions_->updateEnabled();
        spell_->updateEnabled();
    });
}

void TEditingArea::buildSpelling(const AppPaths& paths, const std::function<QTextEdit*()>& richEdit)
{
    const QString folder = paths.folder;
    QStringList dictionaryFolders = DefaultDictionaryFolders(folder);
    // With no program folder, the first two entries of the default dictionary list are skipped and
    // the rest are kept.
    if (folder.isEmpty())
        dictionaryFolders = dictionaryFolders.mid(2);
    speller_ = new TSpeller(paths.file(kSpellConfigName), dictionaryFolders, &window_);
    // The dictionary takes a while to load: it starts once the window is on the
    // screen, so it never competes with the start for a core, and live checking
    // starts once it is ready.
    connect(&window_, &TMainForm::settled, speller_, &TSpeller::openInBackground, Qt::SingleShotConnection);
    spell_ = new TSpellCommands(*speller_, richEdit, &window_);
    // The live checker's entries are added to the same menu the workspace's editors use.
    spell_->live().extendMenu(editorPopup_);
    window_.addActions({spell_->SpellCheckAction, spell_->LiveSpellAction, spell_->SpellOptionsAction});
}

void TEditingArea::buildToolBars()
{
    TEditorWorkspace& workspace = *window_.workspace();
    // Each of these actions gets a drawn-on-demand icon. The action's own icon is captured before
    // setIcon replaces it and wins if it is not null; otherwise the program's picture is used.
    for (auto [action, icon] :
         {std::pair{workspace.SaveAction, SaveIcon()}, std::pair{editActions_->FindAction, FindIcon()},
          std::pair{workspace.GoToTodayAction, TodayIcon()}, std::pair{printActions_->PrintAction, PrintIcon()},
          std::pair{printActions_->PrintPreviewAction, PrintPreviewIcon()}})
        action->setIcon(DeferredDrawnIcon([own = action->icon(), icon] { return own.isNull() ? icon : own; }));

    // The bar is laid out as Save and print, undo and redo, character styles, then colour buttons,
    // paragraph layout, and finally find and today, with separators between the groups.
    QToolBar* bar = window_.layout().MainToolbar;
    bar->addAction(workspace.SaveAction);
    bar->addActions({printActions_->PrintAction, printActions_->PrintPreviewAction});
    bar->addSeparator();
    bar->addActions({editActions_->UndoAction, editActions_->RedoAction});
    bar->addSeparator();
    bar->addActions({editActions_->BoldAction, editActions_->ItalicAction, editActions_->UnderlineAction,
                     editActions_->StrikeOutAction});
    bar->addSeparator();
    // The font-colour and highlight controls are widgets rather than actions, made by the edit
    // actions with the bar as their parent.
    bar->addWidget(editActions_->createFontColorButton(bar));
    bar->addWidget(editActions_->createHighlightButton(bar));
    bar->addSeparator();
    bar->addActions({editActions_->BulletsAction, editActions_->AlignLeftAction, editActions_->CenterAction,
                     editActions_->AlignRightAction});
    bar->addSeparator();
    bar->addActions({editActions_->FindAction, workspace.GoToTodayAction});
    editActions_->fillEmoticonToolBar(window_.layout().EmoticonToolBar);
}

}  // namespace qlr
