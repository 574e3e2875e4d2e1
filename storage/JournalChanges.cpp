#include "storage/JournalChanges.h"

namespace qlr {

int JournalChanges::Listen(Listener listener)
{
    const int id = next_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void JournalChanges::Forget(int id)
{
    listeners_.erase(id);
}

void JournalChanges::Notify(const JournalChange& change) const
{
    // A copy: a listener may forget itself while told.
    const std::map<int, Listener> now = listeners_;
    for (const auto& [id, listener] : now)
        if (listener)
            listener(change);
}

}  // namespace qlr
