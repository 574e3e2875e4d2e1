/*
 * Loads, saves and deletes one document row, found by its name and category, in a rich-text editor
 * frame. LoadDocument deciphers the stored form with the journal's text key and an identity made
 * from name and category, and SaveDocument enciphers with the same identity, so both must name the
 * row alike. DeleteDocument clears the modified flag before it signals, so a later close of the
 * tab writes nothing back.
 */
#include "editors/DocumentEditorUnit.h"

#include "editors/DayEditorUnit.h"
#include "editors/EditorTexts.h"
#include "shading/ShadeUnit.h"
#include "storage/DatabaseUnit.h"
#include "storage/DocumentStore.h"
#include "storage/StrongCipher.h"

#include <QLabel>
#include <QToolButton>

namespace qlr {

TDocumentEditorFrame::TDocumentEditorFrame(TDataModule1& data, Settings& settings, QWidget* parent)
    : TBaseEditorFrame(settings, parent), data_(data)
{
    // Set again on each load, so the kind is right whichever way the frame was reached.
    EditorKind = QStringLiteral("Document");
    setInfoBandHeight(22);
    CategoryLabel = addInfoLabel(QStringLiteral("CategoryLabel"), 12);
    // Documents are not stepped through.
    PreviousSpeedButton->hide();
    NextSpeedButton->hide();
    if (StepBevel)
        StepBevel->hide();
}

QString TDocumentEditorFrame::PageKey(const QString& name, const QString& category)
{
    // For name "Notes" and category "Work" this gives "Notes__Work"; DocumentTabTitle gets the
    // name back as the text before the first "__".
    return name + QStringLiteral("__") + category;
}

void TDocumentEditorFrame::LoadDocument(const QString& name, const QString& category, const QByteArray& stored)
{
    EditorKind = QStringLiteral("Document");
    DocumentName = name;
    DocumentCategory = category;
    ShowStoredSize(stored);
    loadRichText(DecipherText(stored, data_.textKey(), TextIdentity::Document(name, category)));
    showInfoText(CategoryLabel, QStringLiteral("Category: ") + category);
    ResetAppearance();
    TitleLabel->setText(name);
    setFbIsModified(false);
}

bool TDocumentEditorFrame::SaveDocument()
{
    // Nothing changed, or no document loaded yet, counts as a successful save.
    if (!fbIsModified() || DocumentName.isEmpty())
        return true;
    return saveEnciphered(data_.textKey(), TextIdentity::Document(DocumentName, DocumentCategory),
                          [this](const QByteArray& stored, const QString& at) {
                              return data_.Documents().Save({DocumentName, DocumentCategory}, stored, at);
                          });
}

void TDocumentEditorFrame::DeleteDocument()
{
    data_.Documents().Delete({DocumentName, DocumentCategory});
    setFbIsModified(false);
    emit documentDeleted(DocumentName, DocumentCategory);
}

}  // namespace qlr
