// The main of the benchmarks that paint: an offscreen application with the program's theme.
#pragma once

#include "ui/theme.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// Defines a main that runs the registered benchmarks inside a themed widget application. The
// platform is set before QApplication is constructed, because Qt picks its platform plugin there,
// and it replaces any value from the environment. QApplication takes its own arguments out first,
// then the benchmark library reads its flags from the rest. The application lives until the last
// benchmark has finished.
#define CORVANE_WIDGET_BENCHMARK_MAIN()                                                                                \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        corvane::theme::apply(app);                                                                                    \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        return 0;                                                                                                      \
    }
