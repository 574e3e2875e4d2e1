#include "editors/DocumentEditorUnit.h"

#include "core/Clock.h"
#include "core/MessageBox.h"
#include "editors/DayEditorUnit.h"
#include "editors/EditorTexts.h"
#include "panels/ShadeUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/DocumentStore.h"
#include "storage/EntryCipher.h"

#include <QLabel>
#include <QToolButton>

namespace qlr {

TDocumentEditorFrame::TDocumentEditorFrame(TDataModule1& data, Settings& settings, QWidget* parent)
    : TBaseEditorFrame(settings, parent), data_(data)
{
    EditorKind = QStringLiteral("Document");
    setInfoBandHeight(22);
    CategoryLabel = new QLabel(TodayPanel);
    CategoryLabel->setObjectName(QStringLiteral("CategoryLabel"));
    // Plain text: an "&" in a category shows as typed.
    CategoryLabel->setTextFormat(Qt::PlainText);
    CategoryLabel->setAttribute(Qt::WA_TranslucentBackground);
    CategoryLabel->move(12, 3);
    // Documents are not stepped through.
    PreviousSpeedButton->hide();
    NextSpeedButton->hide();
    if (StepBevel)
        StepBevel->hide();
}

QString TDocumentEditorFrame::PageKey(const QString& name, const QString& category)
{
    return name + QStringLiteral("__") + category;
}

void TDocumentEditorFrame::LoadDocument(const QString& name, const QString& category, const QByteArray& stored)
{
    EditorKind = QStringLiteral("Document");
    DocumentName = name;
    DocumentCategory = category;
    ShowStoredSize(stored);
    loadRichText(DecipherText(stored, data_.keys().current));
    QPalette p = CategoryLabel->palette();
    p.setColor(QPalette::WindowText, settings().colour(ColourKey::EditorTitleFont));
    CategoryLabel->setPalette(p);
    CategoryLabel->setText(QStringLiteral("Category: ") + category);
    CategoryLabel->adjustSize();
    ResetAppearance();
    TitleLabel->setText(name);
    setFbIsModified(false);
}

void TDocumentEditorFrame::showLastModified(const QString& storedDateTime)
{
    LastModifiedLabel->setText(QStringLiteral("Last Mod: ") + LastModifiedText(storedDateTime));
}

bool TDocumentEditorFrame::SaveDocument()
{
    if (!fbIsModified() || DocumentName.isEmpty())
        return true;
    try {
        const std::optional<QByteArray> stored = EncipherText(richText(), data_.keys().current);
        const QDateTime now = Now();
        // A row that is gone is not made again: the text stays, modified.
        if (stored && data_.Documents().Save({DocumentName, DocumentCategory}, *stored, StoredDateTimeText(now))) {
            ShowStoredSize(*stored);
            LastModifiedLabel->setText(QStringLiteral("Last Mod: ") + LastModifiedText(now));
            setFbIsModified(false);
            return true;
        }
    } catch (const std::exception&) {
        // Reported below like any refused write.
    }
    ShowError(kSaveErrorCaption, kSaveErrorText, this);
    return false;
}

void TDocumentEditorFrame::DeleteDocument()
{
    data_.Documents().Delete({DocumentName, DocumentCategory});
    setFbIsModified(false);
    emit documentDeleted(DocumentName, DocumentCategory);
}

}  // namespace qlr
