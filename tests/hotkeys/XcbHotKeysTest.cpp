/*
 * Tests the X11 hot-key backend against a private Xvfb server started for each test, through two
 * client connections. The backend gets `us`, while `them` plays a rival client whose own trial
 * grabs show which combinations are still free. SetUp starts the server, learns its display number
 * and opens both connections. TearDown destroys the backend before disconnecting, since the
 * backend works through `us`, and then stops Xvfb. Key codes are looked up in the server's
 * keyboard mapping rather than fixed, and the last test builds a real QGuiApplication on the same
 * display.
 */
#include "app/hotkeys/XcbHotKeys.h"

#include "testsupport/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "TestWaits.h"

namespace qlr {
namespace {

// A private X server for the test, so the grabs touch nobody's desktop.
class XcbHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No Xvfb means no private display, so the test is skipped rather than run against the
        // user's own desktop.
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        // The server takes the first free display and names it on its output
        // once it accepts connections.
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        QByteArray number;
        // Output may come in pieces, so reading stops at the first newline; a wait that returns
        // false, whether from the hang guard or because the server died, ends the loop early.
        while (!number.contains('\n') && server.waitForReadyRead(test::kHangGuardMs))
            number += server.readAllStandardOutput();
        // With no newline the server never came up, and its standard error usually says why.
        ASSERT_TRUE(number.contains('\n')) << server.readAllStandardError().constData();
        // The server prints only the number, so an output of "1\n" becomes the display name ":1".
        display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        us = connect();
        ASSERT_NE(us, nullptr) << "no X server";
        them = connect();
        ASSERT_NE(them, nullptr);
        // Both connections share one server, so the root of the first screen seen through `us` is
        // also the window `them` grabs on.
        root = xcb_setup_roots_iterator(xcb_get_setup(us)).data->root;
    }

    void TearDown() override
    {
        // The backend is released first, while `us` is still connected, so its ungrabs go through
        // a live connection.
        backend.reset();
        for (xcb_connection_t* c : {us, them})
            if (c)
                xcb_disconnect(c);
        // A skipped test never started the server, so there is nothing to terminate.
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(test::kHangGuardMs);
        }
    }

    xcb_connection_t* connect() const
    {
        // xcb_connect hands back a connection object even on failure, so the error flag must be
        // checked and the failed object still disconnected.
        xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return nullptr;
        }
        return c;
    }

    std::uint8_t keycodeOf(char lower) const
    {
        const xcb_setup_t* setup = xcb_get_setup(us);
        // For example a mapping from keycode 8 to 255 gives 248 keycodes to request.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            us, xcb_get_keyboard_mapping(us, setup->min_keycode, std::uint8_t(count)), nullptr);
        std::uint8_t found = 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        // Only the first keysym of each keycode, the unshifted one, is compared; lowercase Latin
        // letters have keysyms equal to their ASCII codes. A result of 0 means not found, since
        // real keycodes start above it.
        for (int code = 0; code < count && !found; ++code)
            if (syms[code * reply->keysyms_per_keycode] == xcb_keysym_t(lower))
                found = std::uint8_t(setup->min_keycode + code);
        // The reply was allocated by xcb and must be freed by the caller.
        free(reply);
        return found;
    }

    // Whether the other client can grab the combination right now.
    bool otherClientCanGrab(char lower, std::uint16_t mods) const
    {
        const std::uint8_t code = keycodeOf(lower);
        // The checked grab waits for the server's answer, and an error means some other client
        // already holds this combination.
        xcb_generic_error_t* error = xcb_request_check(
            them, xcb_grab_key_checked(them, 1, root, mods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            free(error);
            return false;
        }
        // A successful probe is undone at once so it never blocks the backend or a later probe;
        // the ungrab is unchecked, so it is flushed to reach the server.
        xcb_ungrab_key(them, code, root, mods);
        xcb_flush(them);
        return true;
    }

    bool pressAndFilter(char lower, std::uint16_t state)
    {
        // The event is built by hand and given straight to the backend's native filter, with no
        // round trip through the server; the return value says whether the backend claimed it.
        xcb_key_press_event_t ev{};
        ev.response_type = XCB_KEY_PRESS;
        ev.detail = keycodeOf(lower);
        ev.root = root;
        ev.state = state;
        return backend->nativeEventFilter("xcb_generic_event_t", &ev, nullptr);
    }

    QProcess server;
    QString display;
    xcb_connection_t* us = nullptr;
    xcb_connection_t* them = nullptr;
    xcb_window_t root = 0;
    std::unique_ptr<XcbHotKeyBackend> backend;
};

// Control plus Mod1, the Ctrl+Alt that the combinations {true, true, letter} in these tests stand
// for.
constexpr std::uint16_t kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

TEST_F(XcbHotKeysTest, GrabHoldsTheKeyAgainstOtherClientsUntilReleased)
{
    backend = std::make_unique<XcbHotKeyBackend>(us, root, false);
    ASSERT_TRUE(backend->grab({true, true, 'K'}));
    EXPECT_FALSE(otherClientCanGrab('k', kCtrlAlt));
    // The backend also holds the variant with Num Lock (Mod2) on, but not Ctrl alone, so only the
    // exact modifiers and their lock variants are taken.
    EXPECT_FALSE(otherClientCanGrab('k', kCtrlAlt | XCB_MOD_MASK_2));  // with Num Lock on
    EXPECT_TRUE(otherClientCanGrab('k', XCB_MOD_MASK_CONTROL));
    backend->ungrab({true, true, 'K'});
    EXPECT_TRUE(otherClientCanGrab('k', kCtrlAlt));

    backend->grab({true, true, 'J'});
    // Destroying the backend with a grab still held must give the grab back.
    backend.reset();  // the backend gives its grabs back
    EXPECT_TRUE(otherClientCanGrab('j', kCtrlAlt));
}

TEST_F(XcbHotKeysTest, AKeyAnotherClientHoldsIsRefused)
{
    const std::uint8_t q = keycodeOf('q');
    ASSERT_NE(q, 0);
    xcb_grab_key(them, 1, root, kCtrlAlt, q, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_flush(them);
    // The focus query is a round trip, so the other client's grab is in force before the backend
    // tries its own.
    free(xcb_get_input_focus_reply(them, xcb_get_input_focus(them), nullptr));

    backend = std::make_unique<XcbHotKeyBackend>(us, root, false);
    EXPECT_FALSE(backend->grab({true, true, 'Q'}));
    // The refused grab took nothing from the other client's key.
    xcb_ungrab_key(them, q, root, kCtrlAlt);
    xcb_flush(them);
    // Once the other client lets go, even the Caps Lock variant is free, so the refused grab left
    // none of its lock variants behind.
    EXPECT_TRUE(otherClientCanGrab('q', kCtrlAlt | XCB_MOD_MASK_LOCK));
}

TEST_F(XcbHotKeysTest, KeyPressesOfGrabbedKeysAreReported)
{
    backend = std::make_unique<XcbHotKeyBackend>(us, root, false);
    QList<char> pressed;
    backend->setPressedHandler([&](const HotKeyCombo& c) { pressed.append(c.letter); });
    ASSERT_TRUE(backend->grab({true, true, 'M'}));
    EXPECT_TRUE(pressAndFilter('m', kCtrlAlt));
    // Caps Lock and Num Lock in the state are ignored when matching.
    EXPECT_TRUE(pressAndFilter('m', kCtrlAlt | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2));
    // An extra Shift makes a different combination, so the press is not claimed or reported.
    EXPECT_FALSE(pressAndFilter('m', kCtrlAlt | XCB_MOD_MASK_SHIFT));
    EXPECT_FALSE(pressAndFilter('m', XCB_MOD_MASK_CONTROL));
    EXPECT_FALSE(pressAndFilter('n', kCtrlAlt));
    // Only the two matching presses reached the handler, each as the combination's upper-case
    // letter.
    EXPECT_EQ(pressed, (QList<char>{'M', 'M'}));
}

// The program's own path: an application on the X11 platform, its
// connection, the registry and the refusal messages.
TEST_F(XcbHotKeysTest, TheProgramGrabsThroughItsOwnConnection)
{
    // A process can hold only one application object, so this test needs to be the first to make
    // one.
    if (QCoreApplication::instance())
        GTEST_SKIP() << "another application object exists in this process";
    // The xcb platform connects to whatever DISPLAY names, here the private server.
    qputenv("DISPLAY", display.toLatin1());
    // The count leaves out the closing null that argv also carries.
    int argc = 3;
    char name[] = "hotkey_tests";
    char platform[] = "-platform";
    char xcb[] = "xcb";
    char* argv[] = {name, platform, xcb, nullptr};
    QGuiApplication app(argc, argv);
    ASSERT_NE(app.nativeInterface<QNativeInterface::QX11Application>(), nullptr);

    test::ScriptedMessages messages;
    const std::uint8_t p = keycodeOf('p');
    xcb_grab_key(them, 1, root, kCtrlAlt, p, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    free(xcb_get_input_focus_reply(them, xcb_get_input_focus(them), nullptr));
    {
        HotKeyRegistry registry(CreateSystemHotKeyBackend());
        ApplyHotKeys(registry, 13, 16);  // M is free, P is held by the other client
        EXPECT_TRUE(registry.isRegistered(kMinimizeHotKeyId));
        EXPECT_FALSE(registry.isRegistered(kRestoreHotKeyId));
        // Exactly one refusal message is expected, for the one key that failed.
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.last().text.startsWith(
            "The following hot key could not be registered to show the program:       \r\n\r\nCtrl + Alt + P"));
        // While the registry lives the backend holds Ctrl+Alt+M.
        EXPECT_FALSE(otherClientCanGrab('m', kCtrlAlt));
    }
    // Leaving the scope destroyed the registry, which released M.
    EXPECT_TRUE(otherClientCanGrab('m', kCtrlAlt));
}

}  // namespace
}  // namespace qlr
