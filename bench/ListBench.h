#pragma once

#include "platform/ui/TableView.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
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

// Runs the benchmarks named on the command line (all by default) and compares the list of
// 10,000 with the list of 20: prints both times and their ratio, then `extra`, and returns the
// program's exit status, 1 when the ratio is above `most`.
inline int compareShortAndLong(int argc, char** argv, const char* shortName, const char* longName,
                               const std::string& work, double most, const std::string& extra = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double shortMs = 0;
    double longMs = 0;
    if (!reporter.times("20", "10000", &shortMs, &longMs))
        return 0;  // a filter left one out
    const double ratio = longMs / shortMs;
    std::printf("%s: %.3f ms; %s: %.3f ms (%s); ratio %.2f (at most %g)%s\n", shortName, shortMs, longName, longMs,
                work.c_str(), ratio, most, extra.c_str());
    return ratio <= most ? 0 : 1;
}
