#pragma once

#include <sys/resource.h>
#include <sys/time.h>

#include <cstdio>

// For the start-up benchmark: one line at the first paint of a screen, with the wall-clock time
// of that moment (for the script, which knows when it started the process), the processor time
// the process has used so far, and its peak memory.
namespace StartupReport {

inline void printFirstPaint(const char* screen)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long long cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL
                            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    std::printf("first paint of %s at %lld.%06lld cpu_ms %lld peak_kib %ld\n", screen,
                static_cast<long long>(now.tv_sec), static_cast<long long>(now.tv_usec), cpuMs,
                usage.ru_maxrss);
    std::fflush(stdout);
}

}  // namespace StartupReport
