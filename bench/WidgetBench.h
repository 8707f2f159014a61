#pragma once

// What the benchmarks of screens share: message boxes that never block, and
// a main that runs the benchmarks inside an application on the offscreen
// platform (unless another is asked for).

#include "widgets/Messages.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace brx::bench {

// Errors go to standard error, so that a benchmark that went wrong says why;
// every question is answered no.
struct SilentMessages : Messages {
    void error(const QString &t) override { std::fprintf(stderr, "error: %s\n", qPrintable(t)); }
    void information(const QString &) override {}
    void warning(const QString &) override {}
    bool confirm(const QString &) override { return false; }
};

// `beforeQuit` frees what holds widgets: they cannot outlive the application.
inline int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &beforeQuit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit)
        beforeQuit();
    return 0;
}

} // namespace brx::bench
