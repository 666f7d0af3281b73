#pragma once

#include "platform/ui/TableView.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

#include <map>
#include <string>
#include <vector>

// What the list benchmarks share.

// The console report, keeping the real time per iteration of each argument, so that a program
// can compare a long list with a short one after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                milliseconds[run.run_name.args] = run.real_accumulated_time * 1000.0 / double(run.iterations);
        }
    }

    // The times of the two arguments; false when a filter left one out.
    bool times(const std::string& shortArg, const std::string& longArg, double* shortMs, double* longMs) const
    {
        const auto a = milliseconds.find(shortArg);
        const auto b = milliseconds.find(longArg);
        if (a == milliseconds.end() || b == milliseconds.end())
            return false;
        *shortMs = a->second;
        *longMs = b->second;
        return true;
    }

    std::map<std::string, double> milliseconds;
};

// Scrolls the shown table through `steps` steps of `step` points, drawing each into `canvas`
// (a short table goes over its own length again and again), then lets it go.
inline void scrollAndDraw(TableView& table, QImage& canvas, int steps, double step)
{
    const double end = table.maximumContentOffsetY();
    for (int i = 1; i <= steps; ++i) {
        table.setContentOffset({0.0, std::fmod(i * step, end + 1.0)});
        table.render(&canvas);
    }
    benchmark::DoNotOptimize(canvas.constBits());
    table.hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
