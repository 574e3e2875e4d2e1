/*
 * Turns storage and cipher exceptions into sentences for the user. IsReadOnlyFailure picks out the
 * engine's read-only, permission and cannot-open codes. DescribeFailure tests for CipherError
 * first and then DbError, asks IsReadOnlyFailure, and only then switches on the primary result
 * code. The exception_ptr overload rethrows the failure so that it reaches the std::exception
 * overload.
 */
#include "storage/Failures.h"

#include "core/AppPaths.h"
#include "storage/EntryCipher.h"
#include "storage/Connection.h"

#include <sqlite3.h>

namespace qlr {

bool IsReadOnlyFailure(const std::exception& e)
{
    const auto* db = dynamic_cast<const DbError*>(&e);
    // Only a DbError carries an engine code, so any other exception never counts as read-only.
    if (!db)
        return false;
    // Writing needs a journal file beside QLR.db, so a folder that refuses
    // new files reads as a read-only journal too.
    return (db->code & 0xff) == SQLITE_READONLY || (db->code & 0xff) == SQLITE_PERM || db->code == SQLITE_CANTOPEN;
}

QString DescribeFailure(const std::exception_ptr& failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return DescribeFailure(e);
    } catch (...) {
        return QStringLiteral("An unexpected error occurred.");
    }
}

QString DescribeFailure(const std::exception& e)
{
    if (dynamic_cast<const CipherError*>(&e))
        return QStringLiteral("The stored text cannot be deciphered.");
    const auto* db = dynamic_cast<const DbError*>(&e);
    if (!db)
        return QStringLiteral("An unexpected error occurred.");
    // Asked before the switch so that the plain SQLITE_CANTOPEN code reads as read-only. That
    // comparison is unmasked, so extended cannot-open codes miss it and reach the
    // could-not-be-read case below.
    if (IsReadOnlyFailure(e))
        return QStringLiteral("The database file (") + kDatabaseName
               + QStringLiteral(") or its folder has read access only.");
    // The low eight bits are the primary result code. For example, SQLITE_IOERR_READ (266) masks
    // to 10, which is SQLITE_IOERR, so every extended code lands on its primary case.
    switch (db->code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("The journal database is busy: another program is writing to it.");
        case SQLITE_FULL:
            return QStringLiteral("The disk is full.");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return QStringLiteral("The journal database is damaged.");
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            return QStringLiteral("The journal database could not be read or written.");
        case SQLITE_CONSTRAINT:
            return QStringLiteral("The journal database refused the change.");
        default:
            return QStringLiteral("The journal database could not carry out the change.");
    }
}

}  // namespace qlr
