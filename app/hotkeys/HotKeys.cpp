/*
 * Keeps the program's hot keys as identifiers mapped to Ctrl+Alt combinations, on top of a backend
 * that grabs them for the desktop. The registry checks a combination against the ones it already
 * holds, asks the backend for it, and records it only if the grab succeeds. A press reported by
 * the backend is turned back into its identifier and emitted as hotKeyPressed. ApplyHotKeys turns
 * the options' list indices into letters and warns about each key that is refused.
 */
#include "app/hotkeys/HotKeys.h"

#include "ui/MessageBox.h"
#include "core/ProgramTitle.h"

namespace qlr {
namespace {

// Used where no global keys exist: every grab fails, so every chosen key is reported as refused.
class RefusingBackend final : public HotKeyBackend {
public:
    bool grab(const HotKeyCombo&) override { return false; }
    void ungrab(const HotKeyCombo&) override {}
};

void registerChoice(HotKeyRegistry& registry, int id, int index, const QString& purpose, QWidget* parent)
{
    // Index 0 is the blank entry. Nothing is registered for it, and since ApplyHotKeys withdrew
    // the key first, that key ends up with none.
    if (index < 1 || index > 26)
        return;
    // The list holds a blank and A..Z, so index 1 is A (virtual key 65).
    const char letter = char(index + 64);
    if (registry.registerHotKey(id, HotKeyCombo{true, true, letter}))
        return;
    ShowWarning(kProgramTitle + QStringLiteral(": Register Hot Key"),
                QStringLiteral("The following hot key could not be registered to ") + purpose
                    + QStringLiteral(" the program:       \r\n\r\nCtrl + Alt + ") + QLatin1Char(letter)
                    + QStringLiteral("\r\n\r\n")
                    + QStringLiteral("This key configuration is most likely being used by another program."),
                parent);
}

}  // namespace

std::unique_ptr<HotKeyBackend> CreateRefusingHotKeyBackend()
{
    return std::make_unique<RefusingBackend>();
}

HotKeyRegistry::HotKeyRegistry(std::unique_ptr<HotKeyBackend> backend, QObject* parent)
    : QObject(parent), backend_(backend ? std::move(backend) : CreateRefusingHotKeyBackend())
{
    // A press is mapped back to the first identifier holding an equal combination. A combination
    // held by no identifier emits nothing.
    backend_->setPressedHandler([this](const HotKeyCombo& combo) {
        for (const auto& [id, held] : keys_)
            if (held == combo) {
                emit hotKeyPressed(id);
                return;
            }
    });
}

HotKeyRegistry::~HotKeyRegistry()
{
    for (const auto& [id, combo] : keys_)
        backend_->ungrab(combo);
}

bool HotKeyRegistry::registerHotKey(int id, const HotKeyCombo& combo)
{
    for (const auto& [other, held] : keys_)
        if (other != id && held == combo)
            return false;
    // The identifier's old combination is released before the grab is tried, so a refused grab
    // leaves the identifier with no combination at all.
    unregisterHotKey(id);
    if (!backend_->grab(combo))
        return false;
    keys_[id] = combo;
    return true;
}

bool HotKeyRegistry::unregisterHotKey(int id)
{
    const auto it = keys_.find(id);
    if (it == keys_.end())
        return false;
    backend_->ungrab(it->second);
    keys_.erase(it);
    return true;
}

void ApplyHotKeys(HotKeyRegistry& registry, int minimizeIndex, int restoreIndex, QWidget* parent)
{
    // Both keys are withdrawn first so that letters can be swapped. With minimise on A and show on
    // B, choosing B and A would otherwise have B refused, because the show key still held it.
    registry.unregisterHotKey(kMinimizeHotKeyId);
    registry.unregisterHotKey(kRestoreHotKeyId);
    registerChoice(registry, kMinimizeHotKeyId, minimizeIndex, QStringLiteral("minimize"), parent);
    registerChoice(registry, kRestoreHotKeyId, restoreIndex, QStringLiteral("show"), parent);
}

}  // namespace qlr
