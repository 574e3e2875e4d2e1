#pragma once
#include <QtGlobal>

namespace qlr {

// Long storage work tells the window how it goes: a busy cursor between
// begin() and end(), and progress in between. The window keeps itself painted
// while progress() runs; it must not touch the journal from there. Every call
// may be left out: the defaults do nothing, which suits tests and tools.
class BusyWork {
public:
    virtual ~BusyWork() = default;
    virtual void begin() {}
    virtual void progress(qint64 done, qint64 total)
    {
        Q_UNUSED(done)
        Q_UNUSED(total)
    }
    virtual void end() {}
};

// begin() now and end() on leaving the scope, however it is left.
class BusyScope {
public:
    explicit BusyScope(BusyWork& work) : work_(work) { work_.begin(); }
    ~BusyScope()
    {
        if (!ended_)
            work_.end();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    // Ends early, before the closing message.
    void end()
    {
        if (!ended_) {
            ended_ = true;
            work_.end();
        }
    }

private:
    BusyWork& work_;
    bool ended_ = false;
};

}  // namespace qlr
