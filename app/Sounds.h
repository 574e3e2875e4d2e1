#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace qlr {

// Where program sounds go: the real player, or a recorder in tests.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual void play(const QString& name) = 0;
};

// The samples of a PCM wave file (8-bit unsigned or 16-bit signed little-endian).
struct WaveSound {
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    QByteArray samples;
};
// Nothing when the bytes are not such a file.
std::optional<WaveSound> ReadWave(const QByteArray& file);
// The samples at `volume` (0 to 1) of their loudness.
void ScaleVolume(WaveSound& sound, double volume);

// Plays the embedded sounds "START", "MINIMIZE" and "BALLOON" without waiting.
// The sound server's client library is loaded when a sound first plays, so a
// start that plays none pays nothing for sound; where there is no such
// library or server the program is silent.
class EmbeddedSoundBackend final : public QObject, public SoundBackend {
public:
    explicit EmbeddedSoundBackend(QObject* parent = nullptr);
    // Waits for a sound still playing.
    ~EmbeddedSoundBackend() override;
    void play(const QString& name) override;

private:
    QHash<QString, std::optional<WaveSound>> sounds_;
    QThreadPool players_;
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
