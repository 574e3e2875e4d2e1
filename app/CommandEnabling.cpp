#include "app/CommandEnabling.h"

#include <QAction>

namespace qlr {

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
}

}  // namespace qlr
