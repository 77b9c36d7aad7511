// The start every benchmark program shares: offscreen unless told otherwise, one application.
#pragma once

#include <QApplication>
#include <QtGlobal>
#include <benchmark/benchmark.h>

/// Runs offscreen unless QT_QPA_PLATFORM says otherwise (a benchmark needs no display), makes
/// the application and hands the command line to the benchmark library. Call first in main and
/// keep the result for the program's life.
class BenchStart {
public:
    BenchStart(int& argc, char** argv) : app_((OffscreenUnlessTold(), argc), argv) {
        benchmark::Initialize(&argc, argv);
    }

private:
    static void OffscreenUnlessTold() {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app_;
};
