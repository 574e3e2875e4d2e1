/*
 * Times the journal ciphers. One set covers the standard Blowfish-keyed enciphering, deciphering
 * and decipherability check on the longest enciphered text. Another covers the same texts in the
 * strong form, with a TextKey and a day identity. Two more time opening a pass-phrase key under
 * the default limits and installing a pass phrase. Each benchmark prepares its input outside the
 * timed loop, and DoNotOptimize keeps the results from being dropped.
 */
#include "storage/EntryCipher.h"
#include "storage/JournalKeys.h"
#include "storage/LbBlowfish.h"
#include "storage/PassPhraseDigest.h"
#include "storage/StrongCipher.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// An 80000-character rich text, the longest that is stored enciphered.
QByteArray longestEncipheredText()
{
    QByteArray text = "{\\rtf1\\ansi\\deff0 ";
    // Repeats the sentence until the text reaches the limit, truncates it to one less, then
    // appends "}" so the group is closed. With a limit of 80,000 that is 79,999 + 1 = 80,000
    // characters exactly.
    while (text.size() < qlr::kMaxEncipheredLength)
        text += "The quick brown fox jumps over the lazy dog. \\par ";
    text.truncate(qlr::kMaxEncipheredLength - 1);
    return text + "}";
}

void BM_EncipherText80000(benchmark::State& state)
{
    const QByteArray text = longestEncipheredText();
    const qlr::TLbBlowfish key;
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::EncipherText(text, key));
    // Counts plain-text bytes. The deciphering benchmarks count stored bytes instead.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_EncipherText80000)->Unit(benchmark::kMicrosecond);

void BM_DecipherText80000(benchmark::State& state)
{
    const qlr::TLbBlowfish key;
    // Enciphered once, before timing, so the loop measures deciphering alone.
    const QByteArray stored = *qlr::EncipherText(longestEncipheredText(), key);
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::DecipherText(stored, key));
    state.SetBytesProcessed(state.iterations() * stored.size());
}
BENCHMARK(BM_DecipherText80000)->Unit(benchmark::kMicrosecond);

void BM_IsEntryDecipherable80000(benchmark::State& state)
{
    const qlr::TLbBlowfish key;
    const QByteArray stored = *qlr::EncipherText(longestEncipheredText(), key);
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::IsEntryDecipherable(stored, key));
}
BENCHMARK(BM_IsEntryDecipherable80000)->Unit(benchmark::kMicrosecond);

// The same texts in the strong form: XChaCha20-Poly1305, bound to the day.
const qlr::SecretKey& strongKey()
{
    // Built on the first call only. The derivation limits in fast hold just while that object
    // lives, that is, for this one derivation.
    static const std::unique_ptr<qlr::SecretKey> key = [] {
        const qlr::ScopedKeyDerivationLimits fast({1, 64 * 1024});
        return qlr::MakePassPhraseKey(QStringLiteral("correct horse battery staple")).key;
    }();
    return *key;
}

void BM_StrongEncipherText80000(benchmark::State& state)
{
    const QByteArray text = longestEncipheredText();
    const qlr::TLbBlowfish standard;
    // Pairs the standard key with the strong key. The static behind strongKey outlives this
    // TextKey.
    const qlr::TextKey key(standard, &strongKey());
    const qlr::TextIdentity day = qlr::TextIdentity::Day(QStringLiteral("20090105"));
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::EncipherText(text, key, day));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_StrongEncipherText80000)->Unit(benchmark::kMicrosecond);

void BM_StrongDecipherText80000(benchmark::State& state)
{
    const qlr::TLbBlowfish standard;
    const qlr::TextKey key(standard, &strongKey());
    // Enciphering and deciphering here use the same day identity.
    const qlr::TextIdentity day = qlr::TextIdentity::Day(QStringLiteral("20090105"));
    const QByteArray stored = *qlr::EncipherText(longestEncipheredText(), key, day);
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::DecipherText(stored, key, day));
    state.SetBytesProcessed(state.iterations() * stored.size());
}
BENCHMARK(BM_StrongDecipherText80000)->Unit(benchmark::kMicrosecond);

// A pass phrase to the strong key under the limits new journals get: the wait at
// the password prompt and at a change of password.
void BM_OpenPassPhraseKeyStandardLimits(benchmark::State& state)
{
    const QString phrase = QStringLiteral("correct horse battery staple");
    // Made once under the default limits, so the loop times only reopening from the stored record.
    const qlr::NewPassPhraseKey made = qlr::MakePassPhraseKey(phrase);
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::OpenPassPhraseKey(phrase, made.record));
    state.counters["passes"] = double(made.record.limits.opsLimit);
    // Shifting by 20 turns bytes into MiB, so 67,108,864 becomes 64.
    state.counters["MiB"] = double(made.record.limits.memLimit >> 20);
}
// Real time and just five iterations, because each opening runs in milliseconds.
BENCHMARK(BM_OpenPassPhraseKeyStandardLimits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Pass phrase to installed key: code-page bytes, digest, key schedule.
void BM_SetPassPhrase(benchmark::State& state)
{
    const QString phrase = QStringLiteral("Correct horse battery staple");
    qlr::TLbBlowfish key;
    for (auto _ : state) {
        // The same phrase is installed again each time, so every iteration goes through the whole
        // path. Reading key() keeps the work from being dropped.
        key.SetPassPhrase(phrase);
        benchmark::DoNotOptimize(key.key());
    }
}
BENCHMARK(BM_SetPassPhrase)->Unit(benchmark::kMicrosecond);

}  // namespace
