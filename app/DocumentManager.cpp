/*
 * Connects named documents to the window: it builds the document list frame in the right panel,
 * routes the list's open, new, rename and delete requests, and drives the New, Open and Rename
 * actions. The add and open dialogs are made on first use and reach back through callbacks to
 * open, announce a created document, or try a rename. documentCreated and renameDocument keep the
 * list in step with the workspace after each change. OpenStartupDocuments opens the documents
 * named in the settings when showDocuments is on.
 */
#include "app/DocumentManager.h"

#include "app/AppActions.h"
#include "app/CommandEnabling.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/PanelWidgets.h"
#include "app/Sounds.h"
#include "ui/MessageBox.h"
#include "editors/DocumentEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "panels/AddDocument.h"
#include "panels/DocumentEntriesUnit.h"
#include "panels/OpenDocumentUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"

#include <QAction>
#include <QLayout>

namespace qlr {

TDocumentManager::TDocumentManager(TMainForm& window, TDataModule1& data, Settings& settings, TSounds& sounds)
    : QObject(&window), window_(window), documents_(data.Documents()), settings_(settings)
{
    TMainLayout& layout = window.layout();
    TEditorWorkspace& workspace = *window.workspace();
    documentList_ = new TDocumentEntriesFrame(documents_, settings, layout.DocumentEntriesPanel);
    layout.DocumentEntriesPanel->layout()->addWidget(documentList_);
    // The list plays the START sound through this callback.
    documentList_->setSoundPlayer([&sounds] { sounds.Play(QStringLiteral("START")); });
    // The list is filled in the settling phase, once the window shows.

    const TAppActions& actions = window.appActions();
    QAction* newAction = actions[AppAction::NewAction];
    // A lambda is used so NewActionExecute runs with its default empty category.
    connect(newAction, &QAction::triggered, this, [this] { NewActionExecute(); });
    connect(actions[AppAction::OpenDocumentAction], &QAction::triggered, this,
            &TDocumentManager::OpenDocumentActionExecute);
    QAction* rename = actions[AppAction::RenameAction];
    connect(rename, &QAction::triggered, this, &TDocumentManager::RenameActionExecute);
    // Rename is enabled only while the active tab is a document editor, and this rule runs with
    // the window's other command updates.
    window.commandUpdates().addRule([&workspace, rename] {
        rename->setEnabled(qobject_cast<TDocumentEditorFrame*>(workspace.ActiveEditor()) != nullptr);
    });

    // "Refresh Documents" on the title strip; the to-do title offers it too: the list may be
    // folded away while the to-do list is open.
    QAction* refresh = actions[AppAction::RefreshDocsAction];
    // Both strips are cast to QWidget* so they can form one initializer list.
    for (QWidget* strip : {static_cast<QWidget*>(layout.DocumentTitle), static_cast<QWidget*>(layout.ToDoTitle)}) {
        // With ActionsContextMenu, a right-click on the strip shows its actions, here the refresh
        // action.
        strip->setContextMenuPolicy(Qt::ActionsContextMenu);
        strip->addAction(refresh);
    }
    TDocumentEntriesFrame* list = documentList_;
    connect(refresh, &QAction::triggered, list, &TDocumentEntriesFrame::RebuildDocumentList);
    connect(list, &TDocumentEntriesFrame::openDocumentRequested, this, &TDocumentManager::OpenDocument);
    connect(list, &TDocumentEntriesFrame::newDocumentRequested, this,
            [this](const QString& category) { NewActionExecute(category); });
    // Rename from the list first opens the document, so its tab is active when RenameActionExecute
    // looks for a document tab.
    connect(list, &TDocumentEntriesFrame::renameDocumentRequested, this,
            [this](const QString& name, const QString& category) {
                OpenDocument(name, category);
                RenameActionExecute();
            });
    // Delete Entry is triggered only when OpenDocument returns an editor, so a document that
    // cannot be opened is left untouched.
    connect(list, &TDocumentEntriesFrame::deleteDocumentRequested, this,
            [&workspace](const QString& name, const QString& category) {
                // Delete Entry asks first and works on the active tab.
                if (workspace.OpenDocument(name, category))
                    workspace.DeleteEntryAction->trigger();
            });
    // When the workspace deletes a document, its entry leaves the list too.
    connect(&workspace, &TEditorWorkspace::documentDeleted, list, &TDocumentEntriesFrame::RemoveDocumentFromList);
}

TAddDocumentForm* TDocumentManager::addDocumentForm()
{
    // The three callbacks open an existing document, announce a created one, and try a rename
    // whose bool result goes back to the dialog.
    if (!addDocument_)
        addDocument_ = new TAddDocumentForm(documents_, settings_,
                                            {[this](const DocumentKey& k) { OpenDocument(k.name, k.category); },
                                             [this](const DocumentKey& k) { documentCreated(k.name, k.category); },
                                             [this](const DocumentKey& from, const DocumentKey& to) {
                                                 return renameDocument(from.name, from.category, to.name, to.category);
                                             }},
                                            &window_);
    return addDocument_;
}

TOpenDocumentForm* TDocumentManager::openDocumentForm()
{
    if (!openDocument_) {
        // The open dialog's second callback triggers the same New action the menu uses.
        QAction* newAction = window_.appActions()[AppAction::NewAction];
        openDocument_ = new TOpenDocumentForm(
            documents_, settings_,
            {[this](const DocumentKey& k) { OpenDocument(k.name, k.category); }, [newAction] { newAction->trigger(); }},
            &window_);
    }
    return openDocument_;
}

void TDocumentManager::NewActionExecute(const QString& category)
{
    TAddDocumentForm* form = addDocumentForm();
    // One dialog serves both New and Rename, so the mode is set on every use; otherwise it would
    // keep whatever mode it was last left in.
    form->SetDocumentDialogMode(QStringLiteral("New"));
    // An empty category, as from the New action, leaves the dialog's category as it is, while a
    // request from the list presets that list's category.
    if (!category.isEmpty())
        form->presetCategory(category);
    form->exec();
    window_.ReturnKeysAfterDialog();
}

void TDocumentManager::RenameActionExecute()
{
    auto* doc = qobject_cast<TDocumentEditorFrame*>(window_.workspace()->ActiveEditor());
    // With a day tab or no tab active there is nothing to rename.
    if (!doc)
        return;
    TAddDocumentForm* form = addDocumentForm();
    form->SetDocumentDialogMode(QStringLiteral("Rename"));
    form->setRenameSource({doc->DocumentName, doc->DocumentCategory});
    form->exec();
    window_.ReturnKeysAfterDialog();
}

void TDocumentManager::OpenDocumentActionExecute()
{
    TOpenDocumentForm* form = openDocumentForm();
    // The open dialog is modeless: show, raise and activate also bring forward a dialog that is
    // already open behind the window.
    form->show();
    form->raise();
    form->activateWindow();
}

void TDocumentManager::OpenDocument(const QString& name, const QString& category)
{
    window_.workspace()->OpenDocument(name, category);
}

void TDocumentManager::documentCreated(const QString& name, const QString& category)
{
    // The new document joins the list before its tab opens; if opening fails, the list entry stays
    // and no font or focus is applied.
    documentList_->AddDocumentToList(name, category, false);
    TEditorWorkspace& workspace = *window_.workspace();
    if (TDocumentEditorFrame* editor = workspace.OpenDocument(name, category)) {
        workspace.ApplyDefaultFont(editor);
        editor->RichEdit->setFocus();
    }
}

bool TDocumentManager::renameDocument(const QString& oldName, const QString& oldCategory, const QString& newName,
                                      const QString& newCategory)
{
    // Renamed adds the new list entry before removing the old one. TargetExists shows a warning
    // over the add dialog and returns false, as SaveFailed also does.
    switch (window_.workspace()->RenameDocument(oldName, oldCategory, newName, newCategory)) {
        case TEditorWorkspace::RenameOutcome::Renamed:
            documentList_->AddDocumentToList(newName, newCategory, false);
            documentList_->RemoveDocumentFromList(oldName, oldCategory);
            return true;
        case TEditorWorkspace::RenameOutcome::TargetExists:
            ShowWarning(kDocumentExistsCaption, kDocumentExistsText, addDocumentForm());
            return false;
        case TEditorWorkspace::RenameOutcome::SaveFailed:
            // The Save Error was shown; the user may try again or cancel.
            return false;
        case TEditorWorkspace::RenameOutcome::Failed:
            return true;
    }
    return true;
}

void TDocumentManager::OpenStartupDocuments()
{
    // With showDocuments off, no document opens at start.
    if (!settings_.current().showDocuments)
        return;
    for (const QString& line : settings_.current().startupDocuments) {
        // A line whose document is gone opens nothing and says nothing.
        if (const std::optional<DocumentKey> key = ParseDocumentListLine(line))
            window_.workspace()->OpenDocument(key->name, key->category);
    }
}

}  // namespace qlr
