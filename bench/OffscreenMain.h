#pragma once
// The main of a benchmark program that needs a Qt application: widgets,
// fonts and pages, never a screen.
#include <QByteArray>
#include <benchmark/benchmark.h>

#include <functional>

namespace qlr::bench {

template <class Application>
int RunOffscreenBenchmarks(int argc, char** argv, const std::function<void()>& beforeRun = {},
                           const std::function<void()>& afterRun = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (beforeRun)
        beforeRun();
    benchmark::RunSpecifiedBenchmarks();
    if (afterRun)
        afterRun();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qlr::bench
