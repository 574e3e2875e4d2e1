// Loading and saving the whole settings file, as the options dialog does on
// every showing and every OK or Apply.
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Saving and loading both handle a title and a ten-item list, not only plain flags.
qlr::SettingsData sample()
{
    qlr::SettingsData d;
    d.useAltTitle = true;
    d.altTitle = QStringLiteral("Our Family Journal");
    for (int i = 0; i < 10; ++i)
        d.startupDocuments.append(QStringLiteral("Document %1  (Category: Notes)").arg(i));
    return d;
}

void BM_SaveSettings(benchmark::State& state)
{
    // The file lives in a temporary folder, which is removed with it when the function returns.
    QTemporaryDir dir;
    qlr::IniFile ini(dir.filePath(QStringLiteral("QLR.ini")));
    const qlr::SettingsData d = sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::SaveSettings(ini, d));
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

void BM_LoadSettings(benchmark::State& state)
{
    QTemporaryDir dir;
    qlr::IniFile ini(dir.filePath(QStringLiteral("QLR.ini")));
    // Each timed load reads a file that already holds the sample settings and a default view
    // state, so it parses real content rather than an empty file.
    qlr::SaveSettings(ini, sample());
    qlr::WriteViewState(ini, qlr::ViewState{});
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::LoadSettings(ini));
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

}  // namespace
