#pragma once

#include <sys/resource.h>

// CPU time, user and system, in milliseconds: what a process costs in battery beside what it
// takes in wall time. The kernel counts every thread of a process.
inline double cpuMsOf(const rusage& usage) {
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The CPU time of every thread of this process so far.
inline double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuMsOf(usage);
}
