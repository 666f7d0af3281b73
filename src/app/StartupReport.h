#pragma once

#include <sys/resource.h>
#include <sys/time.h>

#include <cstdio>

// For the start-up benchmark: one line at the first paint of a screen, with the wall-clock time
// of that moment (for the script, which knows when it started the process), the processor time
// the process has used so far, its peak memory, and, when the start-up waited for one, the
// milliseconds of the automatic sign-in's round trip (-1 when there was none).
namespace StartupReport {

inline void printFirstPaint(const char* screen, double signInMs = -1.0)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long long cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL
                            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    std::printf("first paint of %s at %lld.%06lld cpu_ms %lld peak_kib %ld signin_ms %.1f\n", screen,
                static_cast<long long>(now.tv_sec), static_cast<long long>(now.tv_usec), cpuMs,
                usage.ru_maxrss, signInMs);
    std::fflush(stdout);
}

}  // namespace StartupReport
