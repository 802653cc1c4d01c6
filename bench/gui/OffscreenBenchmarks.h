// Runs a program's benchmarks on Qt's offscreen platform, unless QT_QPA_PLATFORM names another,
// with the platform's warnings about what it cannot do kept out of the results.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

namespace vorlith::bench {

// setUp runs once the application object is there, and whatever it returns lives while the
// benchmarks run.
template <class SetUp> int RunOffscreenBenchmarks(int argc, char** argv, SetUp setUp) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication qtApplication(argc, argv);
    [[maybe_unused]] const auto kept = setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vorlith::bench
