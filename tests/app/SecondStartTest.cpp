// A start on a journal that another program has open: it hands over to that program,
// or tells the user why it cannot, in front of everything.
#include "app/InstanceChannel.h"
#include "app/Startup.h"
#include "ui/MessageBox.h"
#include "testsupport/TestSupport.h"
#include "storage/JournalLock.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

#include "AppFolderFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

// The running program's side of the channel, on a thread of its own: the second start
// waits for the answer without running the event loop.
class RunningProgram {
public:
    explicit RunningProgram(const QString& folder)
    {
        channel_->moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            channel_, [this, folder] { listening = channel_->Listen(folder, [this] { ++shown; }); },
            Qt::BlockingQueuedConnection);
    }
    ~RunningProgram()
    {
        QMetaObject::invokeMethod(
            channel_, [this] { delete channel_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    bool listening = false;
    std::atomic<int> shown = 0;

private:
    QThread thread_;
    TInstanceChannel* channel_ = new TInstanceChannel;
};

class SecondStartTest : public test::AppFolderFixture {};

}  // namespace

TEST_F(SecondStartTest, HandingOverEndsWithStatusZeroARefusalWithOne)
{
    JournalLock held(paths.lockFile());
    ASSERT_TRUE(held.acquire());
    for (const bool answering : {true, false}) {
        test::ScriptedMessages messages;
        std::unique_ptr<RunningProgram> running;
        if (answering) {
            running = std::make_unique<RunningProgram>(paths.folder);
            ASSERT_TRUE(running->listening);
        }
        Startup second(paths);
        EXPECT_FALSE(second.Run());
        EXPECT_EQ(second.exitStatus(), answering ? 0 : 1) << answering;
        EXPECT_EQ(second.handedOver(), answering);
        if (answering) {
            EXPECT_EQ(running->shown, 1);
            EXPECT_EQ(messages.count(), 0);
        } else {
            ASSERT_EQ(messages.count(), 1);
            EXPECT_EQ(messages.last().caption, "Journal Database In Use");
        }
    }
}

TEST(StartRefusal, AMessageWithoutAWindowOfOursOpensOnTopAndActive)
{
    // The running program's window, in front when the refusal comes.
    QMainWindow running;
    running.show();
    running.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&running, test::kHangGuardMs));

    Qt::WindowFlags flags;
    bool active = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        flags = box->windowFlags();
        active = QTest::qWaitForWindowActive(box, test::kHangGuardMs);
        box->accept();
    });
    ShowError(QStringLiteral("Journal Database In Use"), QStringLiteral("The journal is open in Quillary already."));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(active);
}
