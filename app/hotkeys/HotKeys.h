#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace qlr {

// The program's two system-wide hot keys.
inline constexpr int kMinimizeHotKeyId = 2;
inline constexpr int kRestoreHotKeyId = 3;

// Ctrl + Alt + a letter, as the options offer them.
struct HotKeyCombo {
    bool ctrl = true;
    bool alt = true;
    char letter = 'A';  // 'A'..'Z'

    bool operator==(const HotKeyCombo&) const = default;
};

// What grabs a key combination for the whole desktop.
class HotKeyBackend {
public:
    virtual ~HotKeyBackend() = default;
    // False when the combination could not be had (another program holds it,
    // or the desktop offers no global keys).
    virtual bool grab(const HotKeyCombo& combo) = 0;
    virtual void ungrab(const HotKeyCombo& combo) = 0;
    // Called by the backend when a grabbed combination is pressed.
    void setPressedHandler(std::function<void(const HotKeyCombo&)> handler) { pressed_ = std::move(handler); }

protected:
    void pressed(const HotKeyCombo& combo) const
    {
        if (pressed_)
            pressed_(combo);
    }

private:
    std::function<void(const HotKeyCombo&)> pressed_;
};

// The X11 key grab when the program runs on X11, else a backend that refuses
// every combination.
std::unique_ptr<HotKeyBackend> CreateSystemHotKeyBackend();
std::unique_ptr<HotKeyBackend> CreateRefusingHotKeyBackend();

// The program's own hot keys by identifier. A combination the program
// already holds under another identifier cannot be registered again.
class HotKeyRegistry : public QObject {
    Q_OBJECT
public:
    explicit HotKeyRegistry(std::unique_ptr<HotKeyBackend> backend, QObject* parent = nullptr);
    ~HotKeyRegistry() override;

    // Registering an identifier again replaces its combination.
    bool registerHotKey(int id, const HotKeyCombo& combo);
    // False when the identifier held nothing.
    bool unregisterHotKey(int id);
    bool isRegistered(int id) const { return keys_.count(id) != 0; }

signals:
    void hotKeyPressed(int id);

private:
    std::unique_ptr<HotKeyBackend> backend_;
    std::map<int, HotKeyCombo> keys_;
};

// Withdraws both hot keys, then registers the minimise key and the show key
// chosen in the options (index in the list blank, A..Z; below 1 or above 26:
// none). A refused key is reported in a warning and stays unregistered.
void ApplyHotKeys(HotKeyRegistry& registry, int minimizeIndex, int restoreIndex, QWidget* parent = nullptr);

}  // namespace qlr
