#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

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
