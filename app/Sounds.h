#pragma once
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QSoundEffect;

namespace qlr {

// Where program sounds go: the real player, or a recorder in tests.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual void play(const QString& name) = 0;
};

// Plays the embedded sounds "START", "MINIMIZE" and "BALLOON" without waiting.
class EmbeddedSoundBackend final : public QObject, public SoundBackend {
public:
    explicit EmbeddedSoundBackend(QObject* parent = nullptr);
    void play(const QString& name) override;

private:
    QHash<QString, QSoundEffect*> effects_;
};

// The program's sound rule: "START" and "MINIMIZE" only while the user wants
// sounds, "BALLOON" always.
class TSounds {
public:
    TSounds(SoundBackend& backend, std::function<bool()> playSounds)
        : backend_(backend), playSounds_(std::move(playSounds))
    {
    }
    void Play(const QString& name);

private:
    SoundBackend& backend_;
    std::function<bool()> playSounds_;
};

}  // namespace qlr
