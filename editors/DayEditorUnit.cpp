#include "editors/DayEditorUnit.h"

#include "core/Clock.h"
#include "core/MessageBox.h"
#include "editors/EditorTexts.h"
#include "panels/ShadeUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"

#include <QLabel>
#include <QToolButton>

namespace qlr {

TDayEditorFrame::TDayEditorFrame(TDataModule1& data, Settings& settings, QWidget* parent)
    : TBaseEditorFrame(settings, parent), data_(data)
{
    EditorKind = QStringLiteral("Calendar");
    setInfoBandHeight(22);
    TodayLabel = new QLabel(TodayPanel);
    TodayLabel->setObjectName(QStringLiteral("TodayLabel"));
    TodayLabel->setTextFormat(Qt::PlainText);
    TodayLabel->setAttribute(Qt::WA_TranslucentBackground);
    TodayLabel->move(10, 3);
    PreviousSpeedButton->setToolTip(QStringLiteral("Prior Journal Entry"));
    NextSpeedButton->setToolTip(QStringLiteral("Next Journal Entry"));
}

void TDayEditorFrame::LoadDay(const QString& dateKey, const QByteArray& stored)
{
    EditorKind = QStringLiteral("Calendar");
    DateKey = dateKey;
    ShowStoredSize(stored);
    loadRichText(DecipherText(stored, data_.keys().current));
    QPalette p = TodayLabel->palette();
    p.setColor(QPalette::WindowText, settings().colour(ColourKey::EditorTitleFont));
    TodayLabel->setPalette(p);
    // Worked out once: a tab left open over midnight keeps its caption.
    const QString caption = RelativeDayCaption(dateKey, Today());
    TodayLabel->setText(caption);
    TodayLabel->adjustSize();
    setInfoBandHeight(caption.isEmpty() ? 6 : 22);
    ResetAppearance();
    TitleLabel->setText(KeyToDayTitle(dateKey));
    setFbIsModified(false);
    emit dayLoaded(dateKey);
}

void TDayEditorFrame::showLastModified(const QString& storedDateTime)
{
    LastModifiedLabel->setText(QStringLiteral("Last Mod: ") + LastModifiedText(storedDateTime));
}

bool TDayEditorFrame::SaveDay()
{
    if (!fbIsModified() || DateKey.isEmpty())
        return true;
    try {
        const std::optional<QByteArray> stored = EncipherText(richText(), data_.keys().current);
        const QDateTime now = Now();
        // A row that is gone (deleted behind the editor's back) is not made
        // again: the text stays here, modified, and the user is told.
        if (stored && data_.DayEntries().Save(DateKey, *stored, StoredDateTimeText(now))) {
            // The labels tell what the journal holds, so they follow the write.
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

void TDayEditorFrame::DeleteDay()
{
    data_.DayEntries().Delete(DateKey);
    // Nothing is left to save: the closing of the tab must not bring it back.
    setFbIsModified(false);
    emit monthDaysChanged(MonthKeyOf(DateKey));
}

}  // namespace qlr
