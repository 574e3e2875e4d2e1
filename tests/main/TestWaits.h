#pragma once
// Waiting in tests: for the signal or the state a step stands for, never for
// an amount of time. The guard only ends a wait that would never end; it is
// no limit on how slow a loaded machine may be.
#include <QSignalSpy>
#include <QTest>

#include <utility>

namespace qlr::test {

inline constexpr int kHangGuardMs = 120000;

// Runs the event loop until `done` holds; false when it never came.
template <class Predicate>
[[nodiscard]] bool WaitUntil(Predicate done)
{
    return QTest::qWaitFor(std::move(done), kHangGuardMs);
}

// Runs the event loop until the spy has seen `count` signals in all.
[[nodiscard]] inline bool WaitForSignals(QSignalSpy& spy, int count = 1)
{
    while (spy.count() < count)
        if (!spy.wait(kHangGuardMs))
            return false;
    return true;
}

}  // namespace qlr::test
