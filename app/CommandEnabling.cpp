/*
 * Keeps commands disabled until the journal opens. It re-runs the enabling rules whenever the
 * active editor or the focus changes, coalescing each burst of such events into one run.
 */
#include "app/CommandEnabling.h"

#include "editors/BaseEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace qlr {

void CommandEnabler::addSuspended(QAction* action)
{
    // If release already happened, the action is enabled at once.
    suspended_.append(action);
    action->setEnabled(released_);
}

void CommandEnabler::release()
{
    released_ = true;
    // QPointer turns a deleted action into null, so that action is skipped.
    for (const auto& a : suspended_)
        if (a)
            a->setEnabled(true);
}

TCommandUpdates::TCommandUpdates(TEditorWorkspace& workspace, QObject* parent) : QObject(parent)
{
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    // Each event restarts this zero-interval single-shot timer, so it fires once after the current
    // burst.
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &TCommandUpdates::UpdateCommands);
    connect(&workspace, &TEditorWorkspace::activeEditorChanged, this, &TCommandUpdates::followEditor);
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, &TCommandUpdates::ScheduleCommandUpdate);
}

TCommandUpdates::~TCommandUpdates()
{
    // Widgets that lose the focus while the window is destroyed make the
    // application report a focus change; nothing is left to update then.
    disconnect(focusConnection_);
}

void TCommandUpdates::followEditor(TBaseEditorFrame* editor)
{
    // Drops the previous editor's five connections first, so an editor that is no longer active
    // stops scheduling updates.
    for (auto& c : editorConnections_)
        disconnect(c);
    if (editor) {
        QTextEdit* edit = editor->RichEdit;
        editorConnections_[0] =
            connect(edit, &QTextEdit::cursorPositionChanged, this, &TCommandUpdates::ScheduleCommandUpdate);
        editorConnections_[1] = connect(edit, &QTextEdit::undoAvailable, this, &TCommandUpdates::ScheduleCommandUpdate);
        editorConnections_[2] = connect(edit, &QTextEdit::redoAvailable, this, &TCommandUpdates::ScheduleCommandUpdate);
        editorConnections_[3] =
            connect(edit, &QTextEdit::currentCharFormatChanged, this, &TCommandUpdates::ScheduleCommandUpdate);
        editorConnections_[4] =
            connect(editor, &TBaseEditorFrame::modifiedChanged, this, &TCommandUpdates::ScheduleCommandUpdate);
    }
    // Runs the rules even when no editor is active, so the commands reflect that state.
    ScheduleCommandUpdate();
}

void TCommandUpdates::ScheduleCommandUpdate()
{
    timer_->start();
}

void TCommandUpdates::UpdateCommands()
{
    for (const auto& rule : rules_)
        rule();
}

}  // namespace qlr
