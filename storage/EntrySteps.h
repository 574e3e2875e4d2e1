#pragma once
// Stepping from one journal day to the next or previous stored one.
#include <QString>

namespace qlr {

class Connection;

// The date key of the stored entry after (forward) or before the day of
// `dateKey` in date order; the day itself when there is none beyond it.
// Throws DbError when the journal refuses.
QString StepTargetKey(Connection& connection, const QString& dateKey, bool forward);

}  // namespace qlr
