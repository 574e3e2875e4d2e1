#include "storage/EntrySteps.h"

#include "storage/Connection.h"

namespace qlr {

QString StepTargetKey(Connection& connection, const QString& dateKey, bool forward)
{
    // Keys are stored as integers, so their order is the order of the days.
    const QVariant next =
        connection.scalar(forward ? QStringLiteral("SELECT min(sYYYYMMDD) FROM Entry WHERE sYYYYMMDD > ?")
                                  : QStringLiteral("SELECT max(sYYYYMMDD) FROM Entry WHERE sYYYYMMDD < ?"),
                          {dateKey.toLongLong()});
    return next.isNull() ? dateKey : next.toString();
}

}  // namespace qlr
