#include "panels/AddToDoUnit.h"

#include "panels/CalendarTitleStyle.h"
#include "panels/DateBox.h"

#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"
#include "storage/DateKeys.h"
#include "storage/Connection.h"
#include "storage/ToDoStore.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qlr {

namespace {
const QString kCaption = QStringLiteral("To Do Item");

// The one message used when writing an item fails.
void showWriteFailure(QWidget* parent)
{
    ShowError(kCaption, QStringLiteral("The to do item could not be saved in the journal.   "), parent);
}
}  // namespace

TAddToDoForm::TAddToDoForm(ToDoStore& toDos, Settings* settings, QWidget* parent)
    : QDialog(parent), toDos_(toDos), settings_(settings)
{
    setObjectName(QStringLiteral("AddToDoForm"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Non-modal, so the rest of the application stays usable while the dialog is open.
    setModal(false);
    resize(381, 281);
    setMinimumSize(288, 260);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    PaintBox2 = NewDialogTitleStrip(QColor(0, 64, 128), kNewToDoTitle,
                                    QFont(QStringLiteral("Verdana"), 12, QFont::Bold), 10, Label5, this);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    Label5->setObjectName(QStringLiteral("Label5"));
    QPalette white = Label5->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label5->setPalette(white);
    outer->addWidget(PaintBox2);

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(10, 8, 10, 10);
    Label3 = new QLabel(QStringLiteral("To Do Description"), body);
    ToDoRichEdit = new QPlainTextEdit(body);
    ToDoRichEdit->setObjectName(QStringLiteral("ToDoRichEdit"));
    ToDoRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus instead of inserting a tab character.
    ToDoRichEdit->setTabChangesFocus(true);
    // The filter lets eventFilter turn Enter into OK.
    ToDoRichEdit->installEventFilter(this);
    Label3->setBuddy(ToDoRichEdit);
    grid->addWidget(Label3, 0, 0, 1, 3);
    grid->addWidget(ToDoRichEdit, 1, 0, 1, 3);
    grid->setRowStretch(1, 1);

    Label1 = new QLabel(QStringLiteral("Priority"), body);
    PriorityComboBox = new QComboBox(body);
    PriorityComboBox->setObjectName(QStringLiteral("PriorityComboBox"));
    PriorityComboBox->addItems({QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")});
    Label1->setBuddy(PriorityComboBox);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(PriorityComboBox, 3, 0);

    TargetDateRadioButton = new QRadioButton(QStringLiteral("Target Date"), body);
    TargetDateRadioButton->setObjectName(QStringLiteral("TargetDateRadioButton"));
    NoTargetDateRadioButton = new QRadioButton(QStringLiteral("No Target Date"), body);
    NoTargetDateRadioButton->setObjectName(QStringLiteral("NoTargetDateRadioButton"));
    NoTargetDateRadioButton->setChecked(true);
    // The picker starts at today's date, but only the radio buttons decide whether a date is
    // saved.
    DateTimePicker = new DateBox(Today(), body);
    DateTimePicker->setObjectName(QStringLiteral("DateTimePicker"));
    DateTimePicker->setCalendarPopup(true);
    DateTimePicker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    grid->addWidget(TargetDateRadioButton, 2, 1);
    grid->addWidget(NoTargetDateRadioButton, 3, 1);
    grid->addWidget(DateTimePicker, 2, 2);
    outer->addWidget(body, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(10, 0, 10, 10);
    CompletedButton = new QPushButton(QStringLiteral("Co&mpleted"), this);
    CompletedButton->setObjectName(QStringLiteral("CompletedButton"));
    // Reached by mouse or Alt+M only, never by Tab.
    CompletedButton->setFocusPolicy(Qt::ClickFocus);
    // Not auto-default, so focus on it never makes Enter press it.
    CompletedButton->setAutoDefault(false);
    OkButton = new QPushButton(QStringLiteral("&OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("&Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    buttons->addWidget(CompletedButton);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(BitBtn1);
    outer->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, &TAddToDoForm::OkButtonClick);
    connect(CompletedButton, &QPushButton::clicked, this, &TAddToDoForm::CompletedButtonClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing a date means the item has one.
    connect(DateTimePicker, &QDateEdit::dateChanged, this, [this] { TargetDateRadioButton->setChecked(true); });
    // With no Settings the colours are never changed, since applyColours returns at once.
    if (settings_)
        connect(settings_, &Settings::coloursChanged, this, &TAddToDoForm::applyColours);
    applyColours();
}

void TAddToDoForm::applyColours()
{
    if (!settings_)
        return;
    PaintBox2->setBaseColour(settings_->colour(ColourKey::BarTitlesBack));
    ApplyCalendarTitleColours(DateTimePicker->calendarWidget(), *settings_);
}

void TAddToDoForm::PrepareNewToDo()
{
    editing_ = false;
    editKey_.clear();
    Label5->setText(kNewToDoTitle);
    ToDoRichEdit->clear();
    // Index 1 is "Medium" in the list filled in the constructor.
    PriorityComboBox->setCurrentIndex(1);
    DateTimePicker->setDate(Today());
    // After the picker, whose change would check "Target Date": a new item
    // has no date of its own, whatever the item shown before had.
    NoTargetDateRadioButton->setChecked(true);
}

bool TAddToDoForm::LoadToDoForEdit(const QString& key)
{
    std::optional<ToDoItem> item;
    try {
        // On a read failure the error is shown over the parent widget, false is returned and the
        // form is left as it was.
        item = toDos_.Load(key);
    } catch (const DbError&) {
        ShowError(kCaption, QStringLiteral("The to do item could not be read from the journal.   "), parentWidget());
        return false;
    }
    // A key no longer in the store resets the form to a new item, and the call returns false.
    if (!item) {
        PrepareNewToDo();
        return false;
    }
    editing_ = true;
    editKey_ = item->key;
    Label5->setText(kEditToDoTitle);
    ToDoRichEdit->setPlainText(item->description);
    // A priority missing from the list makes findText return -1, which leaves no priority
    // selected.
    PriorityComboBox->setCurrentIndex(PriorityComboBox->findText(item->priority));
    // A missing or unreadable date checks "No Target Date" and leaves the picker at whatever date
    // it last held.
    if (item->targetDate != kNoTargetDate && KeyToDate(item->targetDate).isValid()) {
        DateTimePicker->setDate(KeyToDate(item->targetDate));
        TargetDateRadioButton->setChecked(true);
    } else {
        NoTargetDateRadioButton->setChecked(true);
    }
    return true;
}

QString TAddToDoForm::targetDateKey() const
{
    // The picker's date is saved only while "Target Date" is checked.
    return TargetDateRadioButton->isChecked() ? DateToKey(DateTimePicker->date()) : kNoTargetDate;
}

QString TAddToDoForm::description() const
{
    return ToDoRichEdit->toPlainText();
}

void TAddToDoForm::OkButtonClick()
{
    try {
        // The item is found again by its key, so a refresh of the list in
        // between never makes this dialog write another item.
        if (!editing_) {
            toDos_.Add(targetDateKey(), PriorityComboBox->currentText(), description());
        } else if (!toDos_.Update(editKey_, targetDateKey(), PriorityComboBox->currentText(), description())) {
            ShowWarning(kCaption, QStringLiteral("This to do item is no longer in the list; it was not saved.   "),
                        this);
        }
    } catch (const DbError&) {
        // The dialog stays open with the text intact, so the user can try again.
        showWriteFailure(this);
        return;
    }
    emit toDoListChanged();
    accept();
}

void TAddToDoForm::CompletedButtonClick()
{
    // With no callback, or no editor returned, nothing happens and the item stays in the list.
    QTextEdit* edit = openTodaysEntry_ ? openTodaysEntry_() : nullptr;
    if (!edit)
        return;
    QTextCursor end = edit->textCursor();
    // The line goes at the end of the entry, after all its existing text.
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    // The default font is applied before the format is read, so the new line takes it.
    if (applyDefaultFont_)
        applyDefaultFont_();
    const QTextCharFormat format = edit->currentCharFormat();
    QTextCursor c = edit->textCursor();
    // The new paragraph and its text form a single undo step in the entry.
    c.beginEditBlock();
    c.insertBlock(c.blockFormat(), format);
    c.insertText(QStringLiteral("Done: ") + description(), format);
    c.endEditBlock();
    edit->setTextCursor(c);
    edit->ensureCursorVisible();

    // A new item has no row yet: nothing is deleted then.
    if (editing_) {
        try {
            // The item is deleted only after its text is in the entry; if deleting fails, the text
            // stays there and the dialog stays open.
            toDos_.Delete(editKey_);
        } catch (const DbError&) {
            ShowError(kCaption, QStringLiteral("The to do item could not be removed from the journal.   "), this);
            return;
        }
    }
    emit toDoListChanged();
    accept();
    // The user goes on typing in today's entry.
    if (QWidget* w = edit->window()) {
        w->activateWindow();
        w->raise();
    }
    edit->setFocus();
}

void TAddToDoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        const QRect me = frameGeometry();
        // Centred from the frame geometries, with integer division rounding toward zero.
        move(o.left() + (o.width() - me.width()) / 2, o.top() + (o.height() - me.height()) / 2);
    }
    // Colours are applied again on each showing as well as on each Settings change.
    applyColours();
    ToDoRichEdit->setFocus();
}

bool TAddToDoForm::eventFilter(QObject* watched, QEvent* event)
{
    // The description is one line: Enter confirms the dialog instead.
    if (watched == ToDoRichEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter confirm; modifiers are not checked, so
        // Shift+Return confirms too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OkButton->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qlr
