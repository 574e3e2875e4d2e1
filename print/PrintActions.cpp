/*
 * Builds three actions owned by this object and wires each one to a handler that asks the editor
 * provider for the active editor at the moment it is triggered. Print and Print Preview go through
 * prepare, which rebuilds the preview form's printed document from the editor's text and title.
 * Quick export writes the editor's rich text as RTF into the folder that exportFolder_ returns.
 * The actions are enabled only when updateEnabled is called, so the owner must call it whenever
 * the active editor changes.
 */
#include "print/PrintActions.h"

#include "ui/MessageBox.h"
#include "editors/BaseEditorUnit.h"
#include "editors/RichEdit.h"
#include "print/PrintPreviewUnit.h"
#include "print/RtfExport.h"

#include <QAction>

namespace qlr {

TPrintActions::TPrintActions(EditorProvider editor, TextProvider pageTitle, FormProvider form, QWidget* window)
    : QObject(window),
      editor_(std::move(editor)),
      pageTitle_(std::move(pageTitle)),
      exportFolder_(&ExportFolder),
      form_(std::move(form)),
      window_(window)
{
    // Each action gets the same hint as its tooltip and status tip, and is parented to this object
    // so it is deleted with it.
    auto make = [this](const char* name, const QString& caption, const QString& hint) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        return a;
    };
    PrintAction = make("PrintAction", QStringLiteral("Print"), QStringLiteral("Print the Current Entry"));
    PrintAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PrintPreviewAction = make("PrintPreviewAction", QStringLiteral("Print Preview"),
                              QStringLiteral("Preview the Current Entry as It Will Print"));
    RtfExportAction = make("RtfExportAction", QStringLiteral("Quick Export To RTF"),
                           QStringLiteral("Save the Current Entry as an RTF File on the Desktop"));
    connect(PrintAction, &QAction::triggered, this, &TPrintActions::PrintActionExecute);
    connect(PrintPreviewAction, &QAction::triggered, this, &TPrintActions::PrintPreviewActionExecute);
    connect(RtfExportAction, &QAction::triggered, this, &TPrintActions::RtfExportActionExecute);
    // Sets the starting state from whether an editor is active during construction.
    updateEnabled();
}

QList<QAction*> TPrintActions::allActions() const
{
    return {PrintAction, PrintPreviewAction, RtfExportAction};
}

void TPrintActions::updateEnabled()
{
    const bool any = editor_() != nullptr;
    for (QAction* a : allActions())
        a->setEnabled(any);
}

bool TPrintActions::prepare()
{
    TBaseEditorFrame* editor = editor_();
    if (!editor)
        return false;
    // The form is asked for on every use. Preparing replaces whatever printed document it held
    // before.
    form_().PrepareDocument(*editor->RichEdit->document(), editor->title());
    return true;
}

void TPrintActions::PrintActionExecute()
{
    if (prepare())
        form_().PrintDocument();
}

void TPrintActions::PrintPreviewActionExecute()
{
    // The title provider may be empty, and then the caption ends with no page name.
    if (prepare())
        form_().ShowPreview(pageTitle_ ? pageTitle_() : QString());
}

void TPrintActions::RtfExportActionExecute()
{
    TBaseEditorFrame* editor = editor_();
    if (!editor)
        return;
    // The folder is asked for on every export, so a replacement provider takes effect at once.
    const RtfExportResult r = ExportRtfFile(exportFolder_(), editor->title(), editor->richText());
    // Success says nothing; the file is on the desktop under the page's name.
    if (!r.ok)
        ShowError(kPrintErrorCaption, r.error, window_);
}

}  // namespace qlr
