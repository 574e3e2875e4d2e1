#include "app/CommandEnabling.h"

#include <QAction>
#include <QMenu>

namespace qlr {

bool IsCommandEnabled(EnableRule rule, const EditorState& s)
{
    if (!s.hasEditor)
        return false;
    switch (rule) {
    case EnableRule::WithEditor: return true;
    case EnableRule::WhenModified: return s.modified;
    case EnableRule::OnDocument: return s.isDocument;
    case EnableRule::OnDay: return s.isDay;
    case EnableRule::CanUndo: return s.canUndo;
    case EnableRule::CanRedo: return s.canRedo;
    }
    return false;
}

void CommandEnabler::add(QAction* action, EnableRule rule)
{
    entries_.append({action, rule});
    if (!released_)
        action->setEnabled(false);
}

void CommandEnabler::addMenu(QMenu* menu, EnableRule rule)
{
    add(menu->menuAction(), rule);
}

void CommandEnabler::addSuspended(QAction* action)
{
    suspended_.append(action);
    action->setEnabled(released_);
}

void CommandEnabler::release()
{
    released_ = true;
    for (const auto& a : suspended_)
        if (a)
            a->setEnabled(true);
    update(EditorState{});
}

void CommandEnabler::update(const EditorState& state)
{
    for (const Entry& e : entries_)
        if (e.action)
            e.action->setEnabled(released_ && IsCommandEnabled(e.rule, state));
}

}  // namespace qlr
