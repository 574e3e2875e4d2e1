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

namespace {
const QString kKeyColumn = QStringLiteral("sYYYYMMDD");
const QString kEntryColumn = QStringLiteral("Entry");
const QString kModifiedColumn = QStringLiteral("ModifiedDateTime");
}  // namespace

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
    TTable& t = data_.EntryTable();
    bool editing = false;
    try {
        // A row deleted meanwhile (Delete Entry) must not come back.
        if (!t.Locate(kKeyColumn, {DateKey}))
            return true;
        const std::optional<QByteArray> stored = EncipherText(richText(), data_.keys().current);
        if (stored) {
            const QDateTime now = Now();
            t.Edit();
            editing = true;
            t.SetField(kEntryColumn, *stored);
            t.SetField(kModifiedColumn, StoredDateTimeText(now));
            t.Post();
            editing = false;
            // The labels tell what the journal holds, so they follow the post.
            ShowStoredSize(*stored);
            LastModifiedLabel->setText(QStringLiteral("Last Mod: ") + LastModifiedText(now));
            setFbIsModified(false);
            return true;
        }
    } catch (const DbError&) {
    } catch (const CipherError&) {
    }
    if (editing)
        t.Cancel();
    ShowError(kSaveErrorCaption, kSaveErrorText, this);
    return false;
}

void TDayEditorFrame::DeleteDay()
{
    TTable& t = data_.EntryTable();
    if (t.Locate(kKeyColumn, {DateKey})) {
        t.Delete();
        data_.RemoveDayFromMonthLookup(DateKey);
    }
    emit monthDaysChanged(MonthKeyOf(DateKey));
}

}  // namespace qlr
