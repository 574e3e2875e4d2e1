/*
 * Gives the time from an installed clock, else from the system; Today follows Now.
 */
#include "core/Clock.h"

namespace qlr {
namespace {
const Clock* g_clock = nullptr;
}

QDateTime Now()
{
    return g_clock ? g_clock->now() : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void SetClock(const Clock* clock)
{
    g_clock = clock;
}

}  // namespace qlr
