#pragma once
#include <QList>
#include <QPointer>

class QAction;
class QMenu;

namespace qlr {

// What the enabling rule needs to know about the active editor.
struct EditorState {
    bool hasEditor = false;
    bool modified = false;
    bool isDocument = false;
    bool isDay = false;
    bool canUndo = false;
    bool canRedo = false;
};

// When a command is enabled, given the active editor.
enum class EnableRule {
    WithEditor,    // any active editor
    WhenModified,  // the active editor has unsaved changes
    OnDocument,    // the active editor shows a document
    OnDay,         // the active editor shows a day
    CanUndo,
    CanRedo,
};

bool IsCommandEnabled(EnableRule rule, const EditorState& state);

// Applies the rule to the commands registered with it. Until released, every
// registered command and every other action it was told of stays disabled.
class CommandEnabler {
public:
    void add(QAction* action, EnableRule rule);
    void addMenu(QMenu* menu, EnableRule rule);
    // Actions that are not governed by the rule but must wait for the journal.
    void addSuspended(QAction* action);

    void release();
    bool released() const { return released_; }
    void update(const EditorState& state);

private:
    struct Entry {
        QPointer<QAction> action;
        EnableRule rule;
    };
    QList<Entry> entries_;
    QList<QPointer<QAction>> suspended_;
    bool released_ = false;
};

}  // namespace qlr
