#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"
#include "storage/PassPhraseDigest.h"

#include <benchmark/benchmark.h>

namespace {

// An 80000-character rich text, the longest that is stored enciphered.
QByteArray longestEncipheredText()
{
    QByteArray text = "{\\rtf1\\ansi\\deff0 ";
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
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_EncipherText80000)->Unit(benchmark::kMicrosecond);

void BM_DecipherText80000(benchmark::State& state)
{
    const qlr::TLbBlowfish key;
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

// Pass phrase to installed key: code-page bytes, digest, key schedule.
void BM_SetPassPhrase(benchmark::State& state)
{
    const QString phrase = QStringLiteral("Correct horse battery staple");
    qlr::TLbBlowfish key;
    for (auto _ : state) {
        key.SetPassPhrase(phrase);
        benchmark::DoNotOptimize(key.key());
    }
}
BENCHMARK(BM_SetPassPhrase)->Unit(benchmark::kMicrosecond);

}  // namespace
