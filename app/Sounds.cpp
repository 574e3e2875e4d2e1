/*
 * Reads the program's embedded wave sounds, lowers their volume and plays them on the sound server
 * from worker threads. ReadWave parses a PCM file into a WaveSound, ScaleVolume scales its samples
 * in place, and EmbeddedSoundBackend caches the result per name before queuing PlayOnServer on its
 * pool. PlayOnServer reaches the server through function pointers that SoundServer looks up in the
 * client library once, on first use. TSounds sits in front of the backend and decides which names
 * play.
 */
#include "app/Sounds.h"

#include <QFile>
#include <QtEndian>

#include <cstdint>
#include <dlfcn.h>
#include <mutex>

namespace qlr {
namespace {

// The few declarations of the sound server's simple playback interface,
// looked up in its library when a sound first plays.
struct PaSampleSpec {
    int format;
    uint32_t rate;
    uint8_t channels;
};
constexpr int kPaSampleU8 = 0;
constexpr int kPaSampleS16LE = 3;
constexpr int kPaStreamPlayback = 1;

struct PaSimple {
    using New = void* (*)(const char*, const char*, int, const char*, const char*, const PaSampleSpec*, const void*,
                          const void*, int*);
    using Write = int (*)(void*, const void*, size_t, int*);
    using Drain = int (*)(void*, int*);
    using Free = void (*)(void*);
    New create = nullptr;
    Write write = nullptr;
    Drain drain = nullptr;
    Free free = nullptr;
};

// Null when the library is not installed.
const PaSimple* SoundServer()
{
    static PaSimple api;
    static bool loaded = false;
    static std::once_flag once;
    // call_once is used because two pool threads can ask for the server at the same time.
    std::call_once(once, [] {
        void* lib = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return;
        api.create = reinterpret_cast<PaSimple::New>(dlsym(lib, "pa_simple_new"));
        api.write = reinterpret_cast<PaSimple::Write>(dlsym(lib, "pa_simple_write"));
        api.drain = reinterpret_cast<PaSimple::Drain>(dlsym(lib, "pa_simple_drain"));
        api.free = reinterpret_cast<PaSimple::Free>(dlsym(lib, "pa_simple_free"));
        // The server is usable only when all four functions were found; otherwise every sound is
        // skipped.
        loaded = api.create && api.write && api.drain && api.free;
    });
    return loaded ? &api : nullptr;
}

void PlayOnServer(const WaveSound& sound, const QByteArray& streamName)
{
    const PaSimple* server = SoundServer();
    if (!server)
        return;
    // 8-bit samples go out as unsigned bytes and all others as 16-bit little-endian, the two
    // layouts ReadWave accepts.
    const PaSampleSpec spec{sound.bitsPerSample == 8 ? kPaSampleU8 : kPaSampleS16LE, uint32_t(sound.rate),
                            uint8_t(sound.channels)};
    int error = 0;
    // Null server and device select the defaults, and the stream is named after the sound.
    void* stream = server->create(nullptr, "Quillary", kPaStreamPlayback, nullptr, streamName.constData(), &spec,
                                  nullptr, nullptr, &error);
    if (!stream)
        return;
    // drain blocks until the samples have played, which is why this runs on a pool thread; the
    // stream is freed whether or not the write succeeded.
    if (server->write(stream, sound.samples.constData(), size_t(sound.samples.size()), &error) == 0)
        server->drain(stream, &error);
    server->free(stream);
}

}  // namespace

std::optional<WaveSound> ReadWave(const QByteArray& file)
{
    // The first 12 bytes are the RIFF header: its tag, its size and the form type.
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(file.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
    WaveSound sound;
    bool haveFormat = false;
    // Each pass needs a whole 8-byte chunk header, and a chunk whose stated size runs past the end
    // of the file rejects the file.
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (size > file.size() - body)
            return std::nullopt;
        if (id == "fmt ") {
            if (size < 16 || u16(body) != 1)  // PCM only
                return std::nullopt;
            sound.channels = u16(body + 2);
            sound.rate = int(u32(body + 4));
            sound.bitsPerSample = u16(body + 14);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            if (sound.channels < 1 || sound.channels > 8 || sound.rate <= 0
                || (sound.bitsPerSample != 8 && sound.bitsPerSample != 16))
                return std::nullopt;
            const int frame = sound.channels * sound.bitsPerSample / 8;
            // A trailing partial frame is cut off: 2 channels of 16 bits make 4-byte frames, so a
            // 1001-byte data chunk keeps 1000 bytes.
            sound.samples = file.mid(body, size - size % frame);
            return sound;
        }
        // For example, a 5-byte chunk at offset 20 has its body at 28, so the next header is read
        // at 28 + 5 + 1 = 34.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

void ScaleVolume(WaveSound& sound, double volume)
{
    char* p = sound.samples.data();
    if (sound.bitsPerSample == 8) {
        for (qsizetype i = 0; i < sound.samples.size(); ++i) {
            // 8-bit samples are centred on 128: at volume 0.6, byte 228 becomes 100, then 60, then
            // 188.
            const int centred = static_cast<unsigned char>(p[i]) - 128;
            p[i] = static_cast<char>(static_cast<unsigned char>(128 + int(centred * volume)));
        }
        return;
    }
    // Any odd byte at the end is left alone, and each sample is truncated toward zero, so 1000 at
    // 0.6 becomes 600.
    for (qsizetype i = 0; i + 1 < sound.samples.size(); i += 2) {
        const qint16 v = qFromLittleEndian<qint16>(p + i);
        qToLittleEndian<qint16>(qint16(v * volume), p + i);
    }
}

EmbeddedSoundBackend::EmbeddedSoundBackend(QObject* parent) : QObject(parent)
{
    // At most two sounds play at once; any further ones wait in the pool's queue.
    players_.setMaxThreadCount(2);
}

EmbeddedSoundBackend::~EmbeddedSoundBackend()
{
    // Waiting here means no worker is still running PlayOnServer once the backend is gone.
    players_.waitForDone();
}

void EmbeddedSoundBackend::play(const QString& name)
{
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        // The name is lower-cased, so "START" is read from ":/sounds/start.wav".
        QFile file(QStringLiteral(":/sounds/") + name.toLower() + QStringLiteral(".wav"));
        std::optional<WaveSound> sound = file.open(QIODevice::ReadOnly) ? ReadWave(file.readAll()) : std::nullopt;
        if (sound)
            ScaleVolume(*sound, 0.6);
        // A file that is missing or fails to parse is cached as nothing, so it is never read
        // again.
        it = sounds_.insert(name, std::move(sound));
    }
    if (!*it)
        return;
    // The sound server is reached and fed on a worker, so the window never waits for it.
    players_.start([sound = **it, stream = name.toUtf8()] { PlayOnServer(sound, stream); });
}

void TSounds::Play(const QString& name)
{
    // "BALLOON" always plays; any other name plays only when a playSounds_ callback is set and
    // returns true.
    if (name == QLatin1String("BALLOON") || (playSounds_ && playSounds_()))
        backend_.play(name);
}

}  // namespace qlr
