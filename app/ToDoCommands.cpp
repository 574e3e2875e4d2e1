/*
 * Connects the to-do panel and the to-do item dialog to the main window. The constructor only
 * wires the Add action and the panel's + button, and it watches the panel so the list can be built
 * on the panel's first show. The list frame and the dialog are each made on first request and then
 * kept. Because the dialog's changes refresh the frame, asking for the dialog also builds the
 * list. Editing a key that no longer loads refreshes the list and does not show the dialog.
 */
#include "app/ToDoCommands.h"

#include "app/AppActions.h"
#include "app/CommandEnabling.h"
#include "app/EditingArea.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "core/Clock.h"
#include "editors/DayEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "editors/commands/EditActions.h"
#include "panels/AddToDoUnit.h"
#include "panels/ToDoUnit.h"
#include "spell/LiveSpell.h"
#include "spell/SpellCommands.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace qlr {

TToDoCommands::TToDoCommands(TMainForm& window, TDataModule1& data, Settings& settings, TEditingArea& editing)
    : QObject(&window), window_(window), toDos_(data.ToDos()), settings_(settings), editing_(editing)
{
    TMainLayout& layout = window.layout();
    // Taken now, while the focus chain ends where the list would sit, so that the list made later
    // can take that place in the Tab order.
    tabAnchor_ = window.previousInFocusChain();
    toDoPanel_ = layout.ToDoPanel;
    // The filter lets the panel's first Show event build the list.
    toDoPanel_->installEventFilter(this);

    QAction* add = window.appActions()[AppAction::AddToDoItemAction];
    connect(add, &QAction::triggered, this, &TToDoCommands::AddToDoItemActionExecute);
    // The button triggers the action instead of calling the slot, so both routes run the same
    // handler.
    connect(layout.SpeedButton4, &QToolButton::clicked, add, &QAction::trigger);
}

TToDoFrame* TToDoCommands::toDoFrame()
{
    if (toDoFrame_)
        return toDoFrame_;
    TMainLayout& layout = window_.layout();
    toDoFrame_ = new TToDoFrame(toDos_, layout.ToDoPanel);
    layout.ToDoPanel->layout()->addWidget(toDoFrame_);
    if (layout.ToDoPanel->isVisible())
        toDoFrame_->show();
    // Next after the last widget before it that takes the keys by Tab.
    QWidget* before = tabAnchor_;
    // Steps back past widgets that take no Tab focus, such as a label. If the walk reaches the
    // window or runs out, no Tab order is set.
    while (before && before != &window_ && !(before->focusPolicy() & Qt::TabFocus))
        before = before->previousInFocusChain();
    if (before && before != &window_)
        QWidget::setTabOrder(before, toDoFrame_->ListView);
    QAction* add = window_.appActions()[AppAction::AddToDoItemAction];
    connect(toDoFrame_, &TToDoFrame::titleChanged, layout.ToDoListLabel, &QLabel::setText);
    connect(toDoFrame_, &TToDoFrame::editItemRequested, this, &TToDoCommands::EditToDoItem);
    connect(toDoFrame_, &TToDoFrame::newItemRequested, add, &QAction::trigger);
    return toDoFrame_;
}

bool TToDoCommands::eventFilter(QObject* watched, QEvent* event)
{
    // A panel shown before the window settles gets its list before it paints.
    if (watched == toDoPanel_ && event->type() == QEvent::Show)
        toDoFrame();
    return QObject::eventFilter(watched, event);
}

TAddToDoForm* TToDoCommands::toDoForm()
{
    if (toDoForm_)
        return toDoForm_;
    TMainForm& window = window_;
    TEditingArea& editing = editing_;
    TEditorWorkspace& workspace = *window.workspace();
    toDoForm_ = new TAddToDoForm(toDos_, &settings_, &window);
    // Returns today's editor only when going to today left a day editor on today's key active;
    // otherwise it returns null.
    toDoForm_->SetOpenTodaysEntry([&workspace]() -> QTextEdit* {
        workspace.GoToTodayAction->trigger();
        auto* day = qobject_cast<TDayEditorFrame*>(workspace.ActiveEditor());
        return day && day->DateKey == DateToKey(Today()) ? day->RichEdit : nullptr;
    });
    toDoForm_->SetApplyDefaultFont([&window, &editing] {
        window.commandUpdates().UpdateCommands();  // today's editor may have opened just now
        editing.editActions()->DefaultFontAction->trigger();
    });
    connect(toDoForm_, &TAddToDoForm::toDoListChanged, toDoFrame(), &TToDoFrame::RefreshToDoList);
    checkSpellingOfDescription(editing);
    return toDoForm_;
}

// The description is checked as it is typed, like the editors.
void TToDoCommands::checkSpellingOfDescription(TEditingArea& editing)
{
    TLiveSpell& live = editing.spellCommands()->live();
    QPlainTextEdit* box = toDoForm_->ToDoRichEdit;
    live.attach(box);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [&live, box](const QPoint& at) {
        std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        // Spelling actions go above the first standard action, followed by a separator. With none,
        // the standard menu shows alone. The unique_ptr deletes the menu once exec returns.
        const QList<QAction*> spelling = live.actionsAt(box, at, menu.get());
        if (!spelling.isEmpty()) {
            QAction* first = menu->actions().value(0);
            menu->insertActions(first, spelling);
            menu->insertSeparator(first);
        }
        menu->exec(box->viewport()->mapToGlobal(at));
    });
}

void TToDoCommands::showToDoForm()
{
    TAddToDoForm* form = toDoForm();
    form->show();
    form->raise();
    form->activateWindow();
}

void TToDoCommands::AddToDoItemActionExecute()
{
    toDoForm()->PrepareNewToDo();
    showToDoForm();
}

void TToDoCommands::EditToDoItem(const QString& key)
{
    // An item deleted meanwhile is gone from the list too.
    if (!toDoForm()->LoadToDoForEdit(key)) {
        toDoFrame()->RefreshToDoList();
        return;
    }
    showToDoForm();
}

}  // namespace qlr
