/*
 * Grabs Ctrl+Alt letter combinations on an X11 root window and reports when they are pressed. A
 * letter becomes every keycode whose first two keysyms are that letter, and each keycode is
 * grabbed once for every Caps Lock and Num Lock state. The grabs are kept in grabs_, and ungrab,
 * the destructor and the event filter all work from that list. Presses arrive through Qt's native
 * event filter, which is installed on the application when the backend is built to watch it.
 */
#include "app/hotkeys/XcbHotKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace qlr {
namespace {

// Caps Lock and Num Lock must not stop a hot key, so each grab is made for
// every combination of the two.
constexpr std::uint16_t kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Only these modifiers decide a match. Lock bits are ignored, while an added Shift or Mod4 keeps a
// press from matching a plain Ctrl+Alt grab.
constexpr std::uint16_t kRelevantMasks = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

std::uint16_t modifiersOf(const HotKeyCombo& combo)
{
    return std::uint16_t((combo.ctrl ? XCB_MOD_MASK_CONTROL : 0) | (combo.alt ? XCB_MOD_MASK_1 : 0));
}

}  // namespace

XcbHotKeyBackend::XcbHotKeyBackend(xcb_connection_t* connection, std::uint32_t rootWindow, bool filterApplicationEvents)
    : connection_(connection), root_(rootWindow), filtering_(filterApplicationEvents)
{
    if (filtering_)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbHotKeyBackend::~XcbHotKeyBackend()
{
    for (const Grab& g : grabs_)
        release(g.keycodes, modifiersOf(g.combo));
    xcb_flush(connection_);
    // The filter is removed only while the application object still exists.
    if (filtering_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::vector<std::uint8_t> XcbHotKeyBackend::keycodesFor(char letter) const
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // One reply holds keysyms_per_keycode keysyms for each keycode from min_keycode to
    // max_keycode. A failed request gives an empty list, which makes grab fail.
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, xcb_keycode_t(first), std::uint8_t(count)), nullptr);
    std::vector<std::uint8_t> codes;
    if (!reply)
        return codes;
    // Latin letters have the keysyms of their ASCII codes, lower and upper case.
    const xcb_keysym_t lower = xcb_keysym_t(letter - 'A' + 'a');
    const xcb_keysym_t upper = xcb_keysym_t(letter);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count; ++code)
        for (int i = 0; i < perCode && i < 2; ++i) {
            const xcb_keysym_t s = syms[code * perCode + i];
            if (s == lower || s == upper) {
                codes.push_back(std::uint8_t(first + code));
                break;
            }
        }
    std::free(reply);
    return codes;
}

void XcbHotKeyBackend::release(const std::vector<std::uint8_t>& keycodes, std::uint16_t modifiers)
{
    for (std::uint8_t code : keycodes)
        for (std::uint16_t lock : kLockMasks)
            xcb_ungrab_key(connection_, code, root_, std::uint16_t(modifiers | lock));
}

bool XcbHotKeyBackend::grab(const HotKeyCombo& combo)
{
    const std::vector<std::uint8_t> codes = keycodesFor(combo.letter);
    if (codes.empty())
        return false;
    const std::uint16_t mods = modifiersOf(combo);
    std::vector<xcb_void_cookie_t> cookies;
    // One keycode for the letter gives four checked grab requests, one for each lock state.
    for (std::uint8_t code : codes)
        for (std::uint16_t lock : kLockMasks)
            cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, std::uint16_t(mods | lock), code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool ok = true;
    // Another client holding the combination answers with an access error.
    for (const xcb_void_cookie_t& cookie : cookies)
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            ok = false;
            std::free(error);
        }
    if (!ok) {
        // Releasing only touches our own grabs, never the other client's.
        release(codes, mods);
        xcb_flush(connection_);
        return false;
    }
    // The keycodes are stored with the combination, so release and matching use exactly the codes
    // that were grabbed.
    grabs_.push_back(Grab{combo, codes});
    return true;
}

void XcbHotKeyBackend::ungrab(const HotKeyCombo& combo)
{
    // Only the first record with an equal combination is released. A combination that was never
    // grabbed is ignored.
    for (auto it = grabs_.begin(); it != grabs_.end(); ++it)
        if (it->combo == combo) {
            release(it->keycodes, modifiersOf(combo));
            xcb_flush(connection_);
            grabs_.erase(it);
            return;
        }
}

bool XcbHotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client; masking it off lets such
    // presses through as well.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    // For example, Ctrl+Alt with Caps Lock on still reduces to Ctrl+Alt and matches, while
    // Ctrl+Alt+Shift does not. A matched press returns true, so Qt does not deliver it any
    // further.
    const std::uint16_t state = key->state & kRelevantMasks;
    for (const Grab& g : grabs_)
        if (state == modifiersOf(g.combo))
            for (std::uint8_t code : g.keycodes)
                if (code == key->detail) {
                    pressed(g.combo);
                    return true;
                }
    return false;
}

std::unique_ptr<HotKeyBackend> CreateSystemHotKeyBackend()
{
#if QT_CONFIG(xcb)
    // Only a QGuiApplication on X11 that has a connection and a first screen gets the real
    // backend, grabbing on that screen's root window. Every other case, including a build without
    // xcb, gets the refusing backend.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
            if (xcb_connection_t* c = x11->connection()) {
                const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
                if (screen)
                    return std::make_unique<XcbHotKeyBackend>(c, screen->root, true);
            }
#endif
    return CreateRefusingHotKeyBackend();
}

}  // namespace qlr
