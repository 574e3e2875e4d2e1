/*
 * Checks the application object's last guard: an exception thrown out of an event handler during
 * sendEvent is caught, shown as one error message captioned "Quillary", and the program goes on.
 * Each case's text is a fixed first line followed by a sentence chosen by the exception's kind:
 * read-only database, undecipherable text, or anything else.
 */
#include "app/Startup.h"
#include "testsupport/TestSupport.h"
#include "storage/EntryCipher.h"
#include "storage/Connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <sqlite3.h>

using namespace qlr;

namespace {

// An object whose event handler fails the way an uncaught command would.
class FailingReceiver : public QObject {
public:
    std::function<void()> fail;
    bool event(QEvent* e) override
    {
        // Only QEvent::User events fail; every other event goes to QObject's own handling.
        if (e->type() == QEvent::User)
            fail();
        return QObject::event(e);
    }
};

}  // namespace

TEST(LastGuardTest, AFailureThatReachesTheEventDispatchIsShownAndTheProgramRunsOn)
{
    // The guard belongs to the application object, so the test needs the program's own application
    // class.
    ASSERT_NE(dynamic_cast<QlrApplication*>(QCoreApplication::instance()), nullptr);
    struct Case {
        std::function<void()> fail;
        const char* says;
    };
    const Case cases[] = {
        {[] { throw DbError("exec: attempt to write a readonly database", SQLITE_READONLY); },
         "The database file (QLR.db) or its folder has read access only."},
        {[] { throw CipherError("Invalid Base64 Character"); }, "The stored text cannot be deciphered."},
        {[] { throw std::runtime_error("anything else"); }, "An unexpected error occurred."},
    };
    // Each case gets a fresh recorder, so a count of one means exactly one message for that case.
    for (const Case& c : cases) {
        test::ScriptedMessages messages;
        FailingReceiver receiver;
        receiver.fail = c.fail;
        QEvent e(QEvent::User);
        // The exception does not escape sendEvent, which returns false instead.
        EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &e));
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.last().caption, "Quillary");
        EXPECT_EQ(messages.last().icon, MsgIcon::Error);
        EXPECT_EQ(messages.last().text, QStringLiteral("The last command could not be completed.   \r\n\r\n") + c.says);
    }
}
