#include "editors/DayEditorUnit.h"

#include "core/Clock.h"
#include "editors/EditorTexts.h"
#include "shading/ShadeUnit.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/StrongCipher.h"

#include <QLabel>
#include <QToolButton>

namespace qlr {

TDayEditorFrame::TDayEditorFrame(TDataModule1& data, Settings& settings, QWidget* parent)
    : TBaseEditorFrame(settings, parent), data_(data)
{
    EditorKind = QStringLiteral("Calendar");
    setInfoBandHeight(22);
    TodayLabel = addInfoLabel(QStringLiteral("TodayLabel"), 10);
    PreviousSpeedButton->setToolTip(QStringLiteral("Prior Journal Entry"));
    NextSpeedButton->setToolTip(QStringLiteral("Next Journal Entry"));
}

void TDayEditorFrame::LoadDay(const QString& dateKey, const QByteArray& stored)
{
    EditorKind = QStringLiteral("Calendar");
    DateKey = dateKey;
    ShowStoredSize(stored);
    loadRichText(DecipherText(stored, data_.textKey(), TextIdentity::Day(dateKey)));
    // Worked out once: a tab left open over midnight keeps its caption.
    const QString caption = RelativeDayCaption(dateKey, Today());
    showInfoText(TodayLabel, caption);
    setInfoBandHeight(caption.isEmpty() ? 6 : 22);
    ResetAppearance();
    TitleLabel->setText(KeyToDayTitle(dateKey));
    setFbIsModified(false);
    emit dayLoaded(dateKey);
}

bool TDayEditorFrame::SaveDay()
{
    if (!fbIsModified() || DateKey.isEmpty())
        return true;
    // A row that is gone (deleted behind the editor's back) is not made again.
    return saveEnciphered(
        data_.textKey(), TextIdentity::Day(DateKey),
        [this](const QByteArray& stored, const QString& at) { return data_.DayEntries().Save(DateKey, stored, at); });
}

void TDayEditorFrame::DeleteDay()
{
    data_.DayEntries().Delete(DateKey);
    // Nothing is left to save: the closing of the tab must not bring it back.
    setFbIsModified(false);
    emit monthDaysChanged(MonthKeyOf(DateKey));
}

}  // namespace qlr
