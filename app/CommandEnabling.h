#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QTimer;

namespace qlr {

class TBaseEditorFrame;
class TEditorWorkspace;

// Holds the main window's own commands disabled until the journal is open,
// so that none runs before it. (The editing commands enable themselves by
// the active editor; they exist only once the journal is open.)
class CommandEnabler {
public:
    void addSuspended(QAction* action);
    void release();
    bool released() const { return released_; }

private:
    QList<QPointer<QAction>> suspended_;
    bool released_ = false;
};

// The commands whose enabling follows the active editor: each controller adds
// the rule of its own commands, and the rules run again after whatever can
// change the answer (another active editor, its cursor, undo and redo, its
// character format, its modified mark, and any focus change), once per burst
// of such events.
class TCommandUpdates : public QObject {
public:
    explicit TCommandUpdates(TEditorWorkspace& workspace, QObject* parent = nullptr);
    ~TCommandUpdates() override;

    void addRule(std::function<void()> rule) { rules_.push_back(std::move(rule)); }
    // Runs the rules soon, once for all the events until then.
    void ScheduleCommandUpdate();
    // Runs the rules now.
    void UpdateCommands();

private:
    void followEditor(TBaseEditorFrame* editor);

    std::vector<std::function<void()>> rules_;
    QTimer* timer_;
    QMetaObject::Connection editorConnections_[5];
    QMetaObject::Connection focusConnection_;
};

}  // namespace qlr
