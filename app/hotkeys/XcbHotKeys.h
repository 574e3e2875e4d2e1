#pragma once
#include "app/hotkeys/HotKeys.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace qlr {

// Global hot keys on X11: a passive key grab on the root window, and the
// key presses picked out of the application's native events.
class XcbHotKeyBackend final : public HotKeyBackend, public QAbstractNativeEventFilter {
public:
    // With `filterApplicationEvents` the backend watches the application's
    // own connection; otherwise feed it events through nativeEventFilter.
    XcbHotKeyBackend(xcb_connection_t* connection, std::uint32_t rootWindow, bool filterApplicationEvents);
    ~XcbHotKeyBackend() override;

    bool grab(const HotKeyCombo& combo) override;
    void ungrab(const HotKeyCombo& combo) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        HotKeyCombo combo;
        std::vector<std::uint8_t> keycodes;
    };
    std::vector<std::uint8_t> keycodesFor(char letter) const;
    void release(const std::vector<std::uint8_t>& keycodes, std::uint16_t modifiers);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    bool filtering_;
    std::vector<Grab> grabs_;
};

}  // namespace qlr
