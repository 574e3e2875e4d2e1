#pragma once
#include <QList>
#include <QPointer>

class QAction;

namespace qlr {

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

}  // namespace qlr
