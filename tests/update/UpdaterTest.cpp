/*
 * Drives the updater end to end against a loopback server inside a temporary folder. Each test
 * writes the settings file and serves scripted answers for the version file, the signed manifest,
 * its signature, the program and the guide. It then triggers a check either through the command or
 * through the automatic timer's slot. Message boxes are answered from a ScriptedMessages script
 * and read back afterwards, while questions in the strip are answered by clicking its buttons. The
 * fixture builds the window, settings, options form and updater in that order, since the updater
 * takes the other three. Outcomes are judged by the files left on disk, the settings written back,
 * the requests the server saw and the messages shown.
 */
#include "ui/QuestionStrip.h"
#include "testsupport/TestSupport.h"
#include "settings/IniFile.h"
#include "settings/OptionsUnit.h"
#include "settings/Settings.h"
#include "settings/Shortcuts.h"
#include "update/Signature.h"
#include "update/UpdateManifest.h"
#include "update/UpdateRules.h"
#include "update/UpdateUnit.h"

#include <QAction>
#include <QCryptographicHash>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "TestWaits.h"

using namespace qlr;
using test::Answer;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one and unequal to any expected content.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Describes a file the way the manifest records it: its byte count and its SHA-256 digest; a
// served file that differs in either is refused by the updater.
ManifestFile Described(const QByteArray& bytes)
{
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
}

// The manifest the release signer makes for these files.
QByteArray Manifest(const QString& version, const QByteArray& program, const QByteArray& guide)
{
    // The program is described before the guide, and the version given here is what the updater
    // compares against the running 5.0.8.
    return ManifestText({version, Described(program), Described(guide)});
}

// A main window with the updater, a settings file, a desktop folder and a
// loopback server that plays the test server ("-dev").
class UpdaterTest : public ::testing::Test {
protected:
    // Order matters here: the ini file must exist before Settings reads it, and the updater is
    // built last because it takes the settings, the options form and the window.
    void SetUp() override
    {
        // Stops the test early unless the loopback server has a host and port to hand to the
        // updater.
        ASSERT_TRUE(server.address().contains(":"));
        QFile ini(dir.filePath("QLR.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(iniText);
        ini.close();
        settings = std::make_unique<Settings>(dir.filePath("QLR.ini"));
        // A vertical layout in the central widget lets a test add an editor beside the updater's
        // panels and strip.
        window.setCentralWidget(new QWidget);
        new QVBoxLayout(window.centralWidget());
        // Every shortcut location points into the temporary folder, so a created desktop shortcut
        // appears there as Desktop/Quillary.desktop.
        options = new TOptionsForm(*settings,
                                   DesktopShortcuts({dir.filePath("Desktop"), dir.filePath("autostart"),
                                                     dir.filePath("QLR"), dir.path() + "/"}),
                                   &window);
        // The downloaded program, guide, done marker and apply script all land in the temporary
        // folder, where the tests look for them.
        files = UpdateFiles{dir.path() + "/", "QLR"};
        // The loopback address follows an https endpoint that is never served; the true flag is
        // what lets the loopback server be asked, as the http test shows by passing false.
        // Signatures are verified with the public half of this test's key pair.
        updater = new TUpdater(&window, *settings, *options, EndpointsFor({"https://unused", server.address()}, true),
                               files, keys.publicKey);
    }

    // A release as the signer publishes it: the files, and their manifest signed with the
    // test's own key.
    void serveRelease(const QByteArray& program, const QByteArray& guide = "%PDF guide")
    {
        // Version 5.1.0 is newer than the running 5.0.8, so a check against this release offers
        // the download.
        server.serve("/qlr/download/update.version", {200, "QLR 5.1.0"});
        const QByteArray manifest = Manifest("5.1.0", program, guide);
        server.serve("/qlr/download/update.manifest", {200, manifest});
        // The signature covers the exact manifest bytes served here, so a change to either makes
        // verification fail.
        server.serve("/qlr/download/update.manifest.sig", {200, SignDetached(manifest, keys.secretKey)});
        server.serve("/qlr/download/update.dat", {200, program});
        server.serve("/qlr/download/QLR.pdf", {200, guide});
    }

    // Runs the event loop until the check has been answered.
    void check()
    {
        // The spy is attached before the check starts, so a signal emitted before the wait begins
        // is still counted.
        QSignalSpy done(updater, &TUpdater::checkFinished);
        updater->CheckForUpdatesActionExecute();
        ASSERT_TRUE(test::WaitForSignals(done));
    }

    bool waitForDownloadEnd()
    {
        // The result tells whether the download stopped within the wait; callers assert it, so a
        // hung download fails the test instead of blocking it.
        return test::WaitUntil([this] { return !updater->downloading(); });
    }

    // Answers the question the strip shows, after checking it is the one expected.
    void answerStrip(const QString& caption, bool yes)
    {
        // Waiting first is needed because the strip is raised from the event loop after a download
        // or an automatic check, not at once.
        ASSERT_TRUE(test::WaitUntil([this] { return updater->QuestionStrip->pending(); })) << caption.toStdString();
        ASSERT_EQ(updater->QuestionStrip->caption(), caption);
        QTest::mouseClick(yes ? updater->QuestionStrip->YesButton : updater->QuestionStrip->NoButton, Qt::LeftButton);
    }

    // Frequency 1 with AutoCheck on and no LastUpdateDate: the ini each test starts from unless it
    // rewrites the file.
    QByteArray iniText = "[Updates]\nFrequency=1\nAutoCheck=1\n";
    QTemporaryDir dir;
    test::LoopbackServer server;
    // Constructing it installs it as the message box seam for the whole test, so every box the
    // updater shows is recorded and answered from its script.
    test::ScriptedMessages messages;
    // A fresh key pair for each test: releases are signed with its secret half and checked against
    // its public half.
    SigningKeyPair keys = GenerateSigningKeyPair();
    QMainWindow window;
    std::unique_ptr<Settings> settings;
    TOptionsForm* options = nullptr;
    TUpdater* updater = nullptr;
    UpdateFiles files;
};

}  // namespace

TEST_F(UpdaterTest, ManualCheckSaysWhatTheVersionFileHolds)
{
    // Each case pairs a version-file answer with the one message the check must show. "QLR 5.0.10"
    // is offered because 10 is compared as a number and beats the running 8, a trailing line break
    // is tolerated, and a missing "QLR " prefix, a 404 or an overlong text all count as no
    // version.
    struct Case {
        Answer answer;
        QString caption;
        QString text;
        MsgIcon icon;
    } cases[] = {
        {{200, "QLR 5.0.8"}, "Check For Updates", "There are no new updates.     ", MsgIcon::Information},
        // Only a newer version is an update, compared as dotted numbers.
        {{200, "QLR 5.0.8\r\n"}, "Check For Updates", "There are no new updates.     ", MsgIcon::Information},
        {{200, "QLR 4.9.0"}, "Check For Updates", "There are no new updates.     ", MsgIcon::Information},
        {{200, "QLR 5.0.10"},
         "Download Update 5.0.10",
         "An update for Quillary is available.     \r\n\r\nDo you want to download the update?",
         MsgIcon::Question},
        {{200, "5.0.9"},
         "Check For Updates",
         "Could not get update.version from QLR website to check for updates.     ",
         MsgIcon::Warning},
        // No version: text, a second line, more than one short line of digits and dots.
        {{200, "QLR 5.1.0 beta"},
         "Check For Updates",
         "Could not get update.version from QLR website to check for updates.     ",
         MsgIcon::Warning},
        {{200, "QLR <html><body>Moved</body></html>"},
         "Check For Updates",
         "Could not get update.version from QLR website to check for updates.     ",
         MsgIcon::Warning},
        {{200, "QLR 5.1.0\r\n5.2.0"},
         "Check For Updates",
         "Could not get update.version from QLR website to check for updates.     ",
         MsgIcon::Warning},
        {{200, "QLR " + QByteArray(40, '1')},
         "Check For Updates",
         "Could not get update.version from QLR website to check for updates.     ",
         MsgIcon::Warning},
        // Larger than a version file may be: announced, or only as the bytes
        // arrive; the server then holds the line, so only a refusal ends the check.
        {{200, "QLR 5.1.0", 1 << 20, true},
         "Check For Updates",
         "Could not get update.version from QLR website to check for updates.     ",
         MsgIcon::Warning},
        {{200, "QLR " + QByteArray(kVersionFileLimit, '1'), 0, true, false, true},
         "Check For Updates",
         "Could not get update.version from QLR website to check for updates.     ",
         MsgIcon::Warning},
        {{404, "QLR 5.0.9"},
         "Check For Updates",
         "Could not get update.version from QLR website to check for updates.     ",
         MsgIcon::Warning},
        {{200, "", 0, false, true},
         "Quillary",
         "Unable to check for updates.     \r\n\r\n(Perhaps you are not connected to the internet or your firewall "
         "is blocking the connection.)",
         MsgIcon::Error},
    };
    // Each case is served fresh and the download offer is declined in advance, so a found update
    // does not start a download that would carry into the next case.
    for (const Case& c : cases) {
        server.serve("/qlr/download/update.version", c.answer);
        messages.answer(MsgAnswer::No);
        const int before = messages.count();
        check();
        // Exactly one message per check; a second would mean an extra retry or warning.
        ASSERT_EQ(messages.count(), before + 1) << c.text.toStdString();
        EXPECT_EQ(messages.last().caption, c.caption);
        EXPECT_EQ(messages.last().text, c.text);
        EXPECT_EQ(messages.last().icon, c.icon);
    }
    // After all the cases, no download is running and the command is enabled again.
    EXPECT_FALSE(updater->downloading());
    EXPECT_TRUE(updater->CheckForUpdatesAction->isEnabled());
    // The first request, the version check, identifies itself with kVersionCheckAgent.
    EXPECT_EQ(server.agents().value(0), kVersionCheckAgent);
}

TEST_F(UpdaterTest, ACheckRecordsItsTimeFirstEvenWhenTheServerIsAway)
{
    // The version request gets no usable answer, yet the check time must already have been written
    // before the request went out.
    server.serve("/qlr/download/update.version", {200, "", 0, false, true});
    check();
    // "Never" is the fallback for a missing key, so any other value shows the time was saved; the
    // in-memory settings must hold the same text.
    const QString last = IniFile(dir.filePath("QLR.ini")).readString("Updates", "LastUpdateDate", "Never");
    EXPECT_NE(last, "Never");
    EXPECT_EQ(settings->current().lastUpdateDate, last);
}

TEST_F(UpdaterTest, SignedDownloadIsMarkedDoneAndOffersTheRestart)
{
    // Larger than one piece of the hash, and exactly at the limit.
    const QByteArray program(300000, 'p');
    // The third limit equals the program's 300000 bytes, so a file that reaches the limit without
    // passing it is accepted, and the 10-byte guide fits under the last limit of 100.
    updater->setDownloadLimits({kVersionFileLimit, kSignatureFileLimit, program.size(), 100});
    serveRelease(program);
    // Answers the download question this check raises, because the user started the check.
    messages.answer(MsgAnswer::Yes);  // download
    window.show();
    check();
    // The download runs on after the check has finished, with its panel shown in the window.
    EXPECT_TRUE(updater->downloading());
    EXPECT_TRUE(updater->DownloadUpdatePanel->isVisibleTo(&window));
    ASSERT_TRUE(waitForDownloadEnd());
    // The download ends on its own time, so the restart is asked in the strip.
    ASSERT_TRUE(test::WaitUntil([this] { return updater->QuestionStrip->pending(); }));
    EXPECT_EQ(updater->QuestionStrip->caption(), "Download Complete");
    EXPECT_EQ(updater->QuestionStrip->text(),
              "Quillary will be updated the next time the program is started.    \r\n\r\nDo you want to restart the "
              "program now?");
    // Both the question and the strip itself are visible until the answer is given.
    EXPECT_TRUE(updater->QuestionStrip->isVisible());
    // Declining the restart hides the strip.
    answerStrip("Download Complete", false);
    EXPECT_FALSE(updater->QuestionStrip->isVisible());

    // The files on disk equal the served bytes, and the done marker marks the download as
    // complete.
    EXPECT_EQ(ReadFile(files.program()), program);
    EXPECT_EQ(ReadFile(files.userGuide()), "%PDF guide");
    EXPECT_TRUE(QFile::exists(files.done()));
    EXPECT_FALSE(updater->DownloadUpdatePanel->isVisibleTo(&window));
    // Declining the restart leaves the apply timer stopped.
    EXPECT_FALSE(updater->ApplyUpdateThenShutdownTimer->isActive());
    ASSERT_EQ(messages.count(), 1);  // only the download question, asked by the user's own check
    // Index 0 is the version request; the rest must come in this order, manifest and signature
    // before either file and the program before the guide.
    EXPECT_EQ(server.requested().mid(1),
              (QStringList{"/qlr/download/update.manifest", "/qlr/download/update.manifest.sig",
                           "/qlr/download/update.dat", "/qlr/download/QLR.pdf"}));
    // The download requests carry the plain "QLR" agent, unlike the version check.
    EXPECT_EQ(server.agents().value(1), "QLR");
}

TEST_F(UpdaterTest, AFailedDownloadLeavesNoMarkerAndNoPartialFile)
{
    const QByteArray program(50000, 'p');
    const QByteArray manifest = Manifest("5.1.0", program, "g");
    const QByteArray good = SignDetached(manifest, keys.secretKey);
    auto signedBy = [&](const QByteArray& text) { return Answer{200, SignDetached(text, keys.secretKey)}; };
    const SigningKeyPair stranger = GenerateSigningKeyPair();
    // Limits of 100 bytes for the signature and 100000 each for program and guide, so the
    // 150000-byte tooLarge exceeds either file limit while the signed 50000-byte program fits.
    updater->setDownloadLimits({kVersionFileLimit, 100, 100000, 100000});
    const QByteArray tooLarge(150000, 'x');
    // An older release, or the running one, however well signed: served to roll the program back.
    const QByteArray older = Manifest("5.0.7", program, "g");
    // The running release is 5.0.8, so this one and 5.0.7 must both be refused despite valid
    // signatures.
    const QByteArray same = Manifest("5.0.8", program, "g");
    // Signs a 150000-byte program, so it is the size limit and not the manifest that refuses it.
    const QByteArray larger = Manifest("5.1.0", tooLarge, "g");
    // Each case swaps one answer of a good release. reason is a fragment the warning must contain;
    // the empty reason of "cut short" checks only the common opening.
    struct Case {
        const char* name;
        Answer manifestAnswer;
        Answer signatureAnswer;
        Answer programAnswer;
        Answer guideAnswer;
        QString reason;
    } cases[] = {
        {"manifest signed by another key",
         {200, manifest},
         {200, SignDetached(manifest, stranger.secretKey)},
         {200, program},
         {200, "g"},
         "manifest does not carry a valid signature"},
        {"signature of another manifest",
         {200, manifest + "\n"},
         {200, good},
         {200, program},
         {200, "g"},
         "manifest does not carry a valid signature"},
        {"no manifest", {404, "none"}, {200, good}, {200, program}, {200, "g"}, "404"},
        {"no signature", {200, manifest}, {404, "none"}, {200, program}, {200, "g"}, "404"},
        {"signed, but no manifest",
         {200, "QLR 5.1.0"},
         signedBy("QLR 5.1.0"),
         {200, program},
         {200, "g"},
         "manifest cannot be read"},
        {"an older release",
         {200, older},
         signedBy(older),
         {200, program},
         {200, "g"},
         "The release offered (5.0.7) is not newer than this program (5.0.8)."},
        {"the running release", {200, same}, signedBy(same), {200, program}, {200, "g"}, "not newer"},
        {"program other than signed",
         {200, manifest},
         {200, good},
         {200, QByteArray(50000, 'q')},
         {200, "g"},
         "update.dat does not match the release's signed manifest"},
        {"program shorter than signed",
         {200, manifest},
         {200, good},
         {200, program.left(49999)},
         {200, "g"},
         "update.dat does not match"},
        {"program missing", {200, manifest}, {200, good}, {404, "none"}, {200, "g"}, "404"},
        {"wrong status", {200, manifest}, {200, good}, {203, program}, {200, "g"}, "203"},
        {"cut short", {200, manifest}, {200, good}, {200, program, 1000}, {200, "g"}, ""},
        {"guide missing", {200, manifest}, {200, good}, {200, program}, {500, ""}, "500"},
        {"guide other than signed",
         {200, manifest},
         {200, good},
         {200, program},
         {200, "h"},
         "QLR.pdf does not match the release's signed manifest"},
        // Larger than allowed or than signed: refused at the announcement or as the
        // bytes pass the limit; the stalled ones end only by being refused.
        {"program announced larger than signed",
         {200, manifest},
         {200, good},
         {200, program, 1, true},
         {200, "g"},
         "update.dat is larger than an update may be"},
        {"program announced too large",
         {200, larger},
         signedBy(larger),
         {200, program, 100001, true},
         {200, "g"},
         "update.dat is larger than an update may be"},
        {"program grows past the limit unannounced",
         {200, larger},
         signedBy(larger),
         {200, tooLarge, 0, true, false, true},
         {200, "g"},
         "update.dat is larger than an update may be"},
        {"signature too large",
         {200, manifest},
         {200, good + QByteArray(100, 's')},
         {200, program},
         {200, "g"},
         "update.manifest.sig is larger"},
        {"manifest too large",
         {200, manifest + QByteArray(kManifestFileLimit, ' ')},
         {200, good},
         {200, program},
         {200, "g"},
         "update.manifest is larger"},
        {"guide too large",
         {200, manifest},
         {200, good},
         {200, program},
         {200, tooLarge, 0, false, false, true},
         "QLR.pdf is larger"},
    };
    for (const Case& c : cases) {
        // Removing any guide first makes the absence asserted below speak about this case alone.
        QFile::remove(files.userGuide());
        server.serve("/qlr/download/update.version", {200, "QLR 5.1.0"});
        server.serve("/qlr/download/update.manifest", c.manifestAnswer);
        server.serve("/qlr/download/update.manifest.sig", c.signatureAnswer);
        server.serve("/qlr/download/update.dat", c.programAnswer);
        server.serve("/qlr/download/QLR.pdf", c.guideAnswer);
        const int before = messages.count();
        // Answers Yes to the download offer; the failure warning is then the second message of the
        // case.
        messages.answer(MsgAnswer::Yes);
        check();
        ASSERT_TRUE(waitForDownloadEnd()) << c.name;
        // A failed download must leave neither the done marker nor either file, whether partial or
        // whole.
        EXPECT_FALSE(QFile::exists(files.done())) << c.name;
        EXPECT_FALSE(QFile::exists(files.program())) << c.name;
        EXPECT_FALSE(QFile::exists(files.userGuide())) << c.name;
        EXPECT_FALSE(updater->DownloadUpdatePanel->isVisibleTo(&window)) << c.name;
        ASSERT_EQ(messages.count(), before + 2) << c.name;
        EXPECT_EQ(messages.last().caption, "Download Update") << c.name;
        EXPECT_EQ(messages.last().icon, MsgIcon::Warning) << c.name;
        EXPECT_TRUE(messages.last().text.startsWith("The update could not be downloaded")) << c.name;
        // On failure, printing the whole text shows which reason was given instead.
        EXPECT_TRUE(messages.last().text.contains(c.reason)) << c.name << " " << messages.last().text.toStdString();
    }
}

// Plain http is never asked, but for this machine's own test server.
TEST_F(UpdaterTest, AnUpdateServerThatIsNotHttpsIsNeverAsked)
{
    delete updater;
    // Rebuilt with the false flag and a plain http first endpoint; the test expects no request at
    // all and a warning that mentions https.
    updater = new TUpdater(&window, *settings, *options,
                           EndpointsFor({"http://www.quillary.net", server.address()}, false), files, keys.publicKey);
    check();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Check For Updates");
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    EXPECT_TRUE(messages.last().text.contains("https")) << messages.last().text.toStdString();
    // The refusal comes before any request and before the check time is written, unlike the
    // unreachable-server case, where the time is saved.
    EXPECT_TRUE(server.requested().isEmpty());
    EXPECT_EQ(IniFile(dir.filePath("QLR.ini")).readString("Updates", "LastUpdateDate", "Never"), "Never");
}

TEST_F(UpdaterTest, ProgressFollowsTheFileAndExitDuringDownloadAsksFirst)
{
    // The server sends part of the program and then holds the line.
    serveRelease(QByteArray(170000, 'p'));
    // Replaces the program answer: 70000 bytes are sent while 100000 more are announced, giving
    // the 170000 total that the gauge's maximum must reach.
    server.serve("/qlr/download/update.dat", {200, QByteArray(70000, 'p'), 100000, true});
    messages.answer(MsgAnswer::Yes);
    check();
    QProgressBar* gauge = updater->DownloadUpdatePanel->DownloadUpdateGauge;
    // The announced size comes as a queued signal from the download's thread,
    // which may land after the first bytes are on disk: both are waited for.
    ASSERT_TRUE(test::WaitUntil([gauge] { return gauge->maximum() == 170000; })) << gauge->maximum();
    ASSERT_TRUE(test::WaitUntil([this] { return QFileInfo(files.program()).size() == 70000; }));
    // Calls the progress timer's slot directly, so the gauge reflects the bytes on disk without
    // waiting for the timer to fire.
    updater->DownloadUpdateTimerTimer();
    EXPECT_EQ(gauge->value(), 70000);
    EXPECT_EQ(gauge->maximum(), 170000);  // the size the server announced
    EXPECT_EQ(updater->DownloadUpdatePanel->DownloadUpdateLabel->text(), "Downloading Update");
    // The panel and gauge sizes are fixed, not taken from the layout.
    EXPECT_EQ(updater->DownloadUpdatePanel->height(), 33);
    EXPECT_EQ(gauge->width(), 208);

    messages.answer(MsgAnswer::No);
    // With a download running, exit asks first, and the scripted No keeps the program open.
    EXPECT_FALSE(updater->ConfirmExit());
    EXPECT_EQ(messages.last().caption, "Exit Program");
    EXPECT_EQ(messages.last().text,
              "The update has not finished downloading.      \r\nClosing the program now will "
              "abort the download.    \r\n\r\nAre you sure you want to exit?");
    EXPECT_EQ(messages.last().icon, MsgIcon::Question);
    messages.answer(MsgAnswer::Yes);
    // Yes lets the program exit even though the download is unfinished.
    EXPECT_TRUE(updater->ConfirmExit());

    // Ending the program stops the thread, which removes its partial file.
    delete updater;
    updater = nullptr;
    // The partial program file is gone, and no marker was written.
    EXPECT_FALSE(QFile::exists(files.program()));
    EXPECT_FALSE(QFile::exists(files.done()));
}

TEST_F(UpdaterTest, NoExitQuestionWhileIdle)
{
    // With no download, exit is allowed without showing any message.
    EXPECT_TRUE(updater->ConfirmExit());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(UpdaterTest, RestartNowClosesTheTabsAppliesAndEnds)
{
    const QByteArray program = "new program";
    serveRelease(program);
    QStringList started;
    // Records the script instead of running it; returning true reports a successful start.
    SetScriptStarter([&](const QString& script, const QString&) {
        started << script;
        return true;
    });
    bool tabsClosed = false;
    // The first hook closes the tabs and reports success, which lets the restart go ahead.
    updater->setHooks({[&] { return tabsClosed = true; }, {}});
    QFile ini(dir.filePath("QLR.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // These lines are appended after the [Updates] lines already in the file; the settings and
    // options form are then reloaded so they take effect.
    ini.write("ShowLog=0\nBackupEntries=0\n");
    ini.close();
    settings->apply(settings->loadFromFile());
    options->show();  // reloads its controls from the file
    options->hide();
    QSignalSpy ended(updater, &TUpdater::applicationEndRequested);
    window.show();
    messages.answer(MsgAnswer::Yes);
    check();
    ASSERT_TRUE(waitForDownloadEnd());
    // Yes to the restart sets off closing the tabs, writing and starting the apply script, and
    // requesting the application's end.
    answerStrip("Download Complete", true);
    ASSERT_TRUE(test::WaitForSignals(ended));
    // Uninstalls the starter before the locals its lambda captures by reference go out of scope.
    SetScriptStarter({});
    EXPECT_TRUE(tabsClosed);
    EXPECT_EQ(started, QStringList{files.script()});
    EXPECT_TRUE(QFile::exists(files.script()));
    // The window is hidden once the end has been requested.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(UpdaterTest, ATextThatStaysOpenPutsTheUpdateOffToTheNextStart)
{
    // An empty program file and a done marker make an update look ready to apply.
    QFile(files.program()).open(QIODevice::WriteOnly);
    QFile(files.done()).open(QIODevice::WriteOnly);
    // The first hook reports that the tabs did not all close.
    updater->setHooks({[] { return false; }, {}});
    QSignalSpy ended(updater, &TUpdater::applicationEndRequested);
    // Calls the apply timer's slot directly; with a tab still open it neither ends the program nor
    // writes the script, and it keeps the downloaded files for the next start.
    updater->ApplyUpdateThenShutdownTimerTimer();
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(QFile::exists(files.program()));
    EXPECT_TRUE(QFile::exists(files.done()));
    EXPECT_FALSE(QFile::exists(files.script()));
}

TEST_F(UpdaterTest, AutomaticCheckTriesOnceMoreBeforeShowingTheError)
{
    // The version request fails every time, including on the retry.
    server.serve("/qlr/download/update.version", {200, "", 0, false, true});
    QFile ini(dir.filePath("QLR.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // AutoCheck on with a last check long past makes the automatic check due.
    ini.write("[Updates]\nFrequency=0\nAutoCheck=1\nLastUpdateDate=01/01/2020 10:00:00 AM\n");
    ini.close();
    settings->apply(settings->loadFromFile());
    options->show();
    options->hide();
    QSignalSpy done(updater, &TUpdater::checkFinished);
    updater->AutoUpdateTimerTimer();
    // Two checkFinished signals: the first failure is silent, and only the retry's failure shows
    // the error.
    ASSERT_TRUE(test::WaitForSignals(done, 2));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_TRUE(messages.last().text.startsWith("Unable to check for updates."));
}

TEST_F(UpdaterTest, AutomaticCheckRunsOnlyWhenDue)
{
    // The served version matches the running program, so any check that runs finds nothing and
    // stays silent.
    server.serve("/qlr/download/update.version", {200, "QLR 5.0.8"});
    // Never checked gives one request; AutoCheck off gives none; a check dated this moment is not
    // yet due again and gives none.
    struct Case {
        QByteArray updates;
        int requests;
    } cases[] = {
        {"Frequency=1\nAutoCheck=1\nLastUpdateDate=Never\n", 1},
        {"Frequency=1\nAutoCheck=0\nLastUpdateDate=Never\n", 0},
        {"Frequency=1\nAutoCheck=1\nLastUpdateDate=" + CheckTimeText(QDateTime::currentDateTime()).toUtf8() + "\n", 0},
    };
    // Each case rewrites the whole ini, so no key carries over from the case before.
    for (const Case& c : cases) {
        QFile ini(dir.filePath("QLR.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Updates]\n" + c.updates);
        ini.close();
        settings->apply(settings->loadFromFile());
        options->show();  // reloads its controls from the file
        options->hide();
        // Counts only the requests made by this case, since the server's list grows across cases.
        const qsizetype before = server.requested().size();
        QSignalSpy done(updater, &TUpdater::checkFinished);
        // Triggers the automatic check's timer slot directly instead of waiting for the timer.
        updater->AutoUpdateTimerTimer();
        // Whether to check is decided at once; a check that starts takes the
        // command until it has its answer.
        if (!updater->CheckForUpdatesAction->isEnabled()) {
            ASSERT_TRUE(test::WaitForSignals(done)) << c.updates.constData();
        }
        EXPECT_EQ(server.requested().size() - before, c.requests) << c.updates.constData();
    }
    EXPECT_EQ(messages.count(), 0);  // a silent check says nothing when up to date
}

class FirstRunTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        // No [Updates] section, so the updater treats the start as a first run.
        iniText = "[OnStartup]\nShowSplash=0\n";
        UpdaterTest::SetUp();
        // Same version as the running program, so an accepted automatic check stays silent.
        server.serve("/qlr/download/update.version", {200, "QLR 5.0.8"});
    }
};

TEST_F(FirstRunTest, AsksForTheShortcutAndTheAutomaticCheckInTheStrip)
{
    window.show();
    // The first pass declines both questions and the second accepts both.
    for (const bool yes : {false, true}) {
        // Deleting the file makes each pass a first run again.
        QFile::remove(dir.filePath("QLR.ini"));
        settings->apply(settings->loadFromFile());
        options->show();
        options->hide();
        // The timer tick raises the shortcut question first; the auto-update question follows only
        // once that one is answered.
        updater->AutoUpdateTimerTimer();
        EXPECT_EQ(updater->QuestionStrip->text(), "Would you like to put a shortcut to this program on your desktop?");
        answerStrip("Create Shortcut", yes);
        EXPECT_EQ(updater->QuestionStrip->text(),
                  "Would you like this program to auto check for updates periodically?");
        answerStrip("Auto Update", yes);
        EXPECT_FALSE(updater->QuestionStrip->pending());
        if (yes) {
            // Accepting automatic checks starts one at once; waiting for its request keeps the
            // count checked below steady.
            ASSERT_TRUE(test::WaitUntil([this] { return server.requested().size() == 1; }));
        }
        EXPECT_EQ(messages.count(), 0);
        EXPECT_EQ(QFile::exists(dir.filePath("Desktop/Quillary.desktop")), yes);
        const IniFile ini(dir.filePath("QLR.ini"));
        // Frequency 1 is written either way; only AutoCheck follows the answer.
        EXPECT_EQ(ini.readInteger("Updates", "Frequency", -1), 1);
        // The default is the opposite of the expected value, so a missing key fails the check.
        EXPECT_EQ(ini.readBool("Updates", "AutoCheck", !yes), yes);
        EXPECT_EQ(server.requested().size(), yes ? 1 : 0);
        // Removes the shortcut so the next pass starts without one.
        QFile::remove(dir.filePath("Desktop/Quillary.desktop"));
    }
}

// Someone typing while the first-run questions come keeps every key, and no
// key answers a question; leaving them unanswered changes nothing.
TEST_F(FirstRunTest, TypingGoesOnThroughTheQuestionsAndUnansweredChangesNothing)
{
    auto* editor = new QTextEdit;
    window.centralWidget()->layout()->addWidget(editor);
    window.show();
    window.activateWindow();
    editor->setFocus();
    // Waits until the window is active, so key clicks reach the focused editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, test::kHangGuardMs));
    QFile::remove(dir.filePath("QLR.ini"));
    settings->apply(settings->loadFromFile());
    options->show();
    options->hide();
    // Typed before the question appears, to show the question does not disturb text already there.
    QTest::keyClicks(editor, "maybe again ");
    updater->AutoUpdateTimerTimer();
    ASSERT_TRUE(updater->QuestionStrip->isVisible());
    // Keys go to whatever has focus; the strip must not take focus, so they keep reaching the
    // editor and Return does not answer the question.
    QTest::keyClicks(QApplication::focusWidget(), "the quick ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "brown fox");
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->toPlainText(), "maybe again the quick \nbrown fox");
    // The strip still shows the first question, unanswered.
    EXPECT_EQ(updater->QuestionStrip->caption(), "Create Shortcut");
    EXPECT_EQ(messages.count(), 0);

    // Deleting the updater with the question open must answer nothing.
    delete updater;  // the program closes with the question open
    updater = nullptr;
    EXPECT_FALSE(QFile::exists(dir.filePath("Desktop/Quillary.desktop")));
    // The -1 default shows that Frequency was never written.
    EXPECT_EQ(IniFile(dir.filePath("QLR.ini")).readInteger("Updates", "Frequency", -1), -1);
    EXPECT_TRUE(server.requested().isEmpty());
}

// An automatic check that finds a release asks in the strip; the same
// finding from Check For Updates is a dialog, since the user asked.
TEST_F(UpdaterTest, AnAutomaticCheckOffersTheDownloadInTheStrip)
{
    // A newer version, so the automatic check finds a release to offer.
    server.serve("/qlr/download/update.version", {200, "QLR 5.1.0"});
    QFile ini(dir.filePath("QLR.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Updates]\nFrequency=1\nAutoCheck=1\nLastUpdateDate=Never\n");
    ini.close();
    settings->apply(settings->loadFromFile());
    options->show();
    options->hide();
    window.show();
    // The automatic path asks in the strip, not in a dialog, so no message is recorded.
    updater->AutoUpdateTimerTimer();
    // Declining starts no download and hides the strip.
    answerStrip("Download Update 5.1.0", false);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_FALSE(updater->downloading());
    EXPECT_FALSE(updater->QuestionStrip->isVisible());
}
