/*
 * Prints the benchmark's results to standard output: a table with a row per case, a CPU comparison
 * with raw SQLite, then a verdict for each target. The first case is the floor, whose medians
 * printReport computes once and passes to the helpers. Those look their cases up by name and print
 * nothing for a case that is absent, so a partial set of cases still gives a report.
 */
#include "Report.h"

#include "MachineFacts.h"
#include "Samples.h"

#include <QString>
#include <cstdio>

namespace {

// Matches the whole name exactly, so the names spelled out in this code must equal the cases' own.
// The pointer leads into the caller's vector and is valid only while that vector is unchanged.
const StartupCase* find(const std::vector<StartupCase>& cases, const QString& name) {
    for (const StartupCase& c : cases)
        if (c.name() == name)
            return &c;
    return nullptr;
}

// Divides the case's median by the floor's: 290 ms over a floor of 200 ms gives 1.45, which meets
// a limit of 1.5. A ratio equal to the limit is also met.
void printTimeTarget(const std::vector<StartupCase>& cases, const QString& name, double floorMs,
                     double limit) {
    const StartupCase* c = find(cases, name);
    if (!c)
        return;
    const double ratio = summarize(c->shownMs()).median / floorMs;
    std::printf("  %-50s %5.2f x floor, at most %.1f x: %s\n",
                qPrintable(QStringLiteral("start-up, ") + name + QLatin1Char(':')), ratio, limit,
                ratio <= limit ? "met" : "MISSED");
}

// Memory is judged by the difference in MiB, not by a ratio: 95 over a floor of 60 is +35, within
// a limit of 40. The verdict uses the unrounded value, so 40.04 prints as +40.0 and is still
// MISSED.
void printMemoryTarget(const std::vector<StartupCase>& cases, const QString& name, double floorMiB,
                       double limitMiB) {
    const StartupCase* c = find(cases, name);
    if (!c)
        return;
    const double extra = summarize(c->peakMiB()).median - floorMiB;
    std::printf("  %-50s floor %+6.1f MiB, at most %+.0f MiB: %s\n",
                qPrintable(QStringLiteral("peak memory, ") + name + QLatin1Char(':')), extra, limitMiB,
                extra <= limitMiB ? "met" : "MISSED");
}

// The peak memory of a case against that of another case of the same run.
void printMemoryBeside(const std::vector<StartupCase>& cases, const QString& name, const QString& base,
                       double limitMiB) {
    const StartupCase* c = find(cases, name);
    const StartupCase* b = find(cases, base);
    // Both cases are needed for a difference, so the line is left out when either is absent.
    if (!c || !b)
        return;
    const double extra = summarize(c->peakMiB()).median - summarize(b->peakMiB()).median;
    std::printf("  %-50s main menu %+6.1f MiB, at most %+.0f MiB: %s\n",
                qPrintable(QStringLiteral("peak memory, ") + name + QLatin1Char(':')), extra, limitMiB,
                extra <= limitMiB ? "met" : "MISSED");
}

// The CPU time of the app's start beyond the floor's, against raw SQLite reading the same
// programme whole (its process included), both to the exit: what the app adds to a bare view,
// beside what reading its rows costs at the least.
void printCpuBesideRawSqlite(const std::vector<StartupCase>& cases, double floorCpuMs) {
    const StartupCase* raw = find(cases, QStringLiteral("raw SQLite: 10,000 sessions read"));
    if (!raw)
        return;
    const double rawMs = summarize(raw->cpuMs()).median;
    std::printf("\nCPU time, all threads, to the exit (medians): raw SQLite reading the 10,000 sessions' "
                "databases whole, its process included: %.1f ms\n",
                rawMs);
    for (const char* name : {"10,000 sessions, first run", "10,000 sessions, later run"}) {
        const StartupCase* c = find(cases, QLatin1String(name));
        if (!c)
            continue;
        // The floor is taken off the app's time but not off raw SQLite's: with a case at 500 ms,
        // the floor at 200 and raw at 150, this prints +300.0 ms and 2.00 x.
        const double beyond = summarize(c->cpuMs()).median - floorCpuMs;
        std::printf("  %-50s %+7.1f ms beyond the floor, %.2f x raw SQLite's\n",
                    qPrintable(QLatin1String(name) + QLatin1Char(':')), beyond, beyond / rawMs);
    }
}

} // namespace

void printReport(const std::vector<StartupCase>& cases, int runs) {
    // The list must not be empty and must have the floor first, since front() is read unchecked
    // and the later ratios and differences rest on it.
    const Summary floorTime = summarize(cases.front().shownMs());
    const Summary floorMemory = summarize(cases.front().peakMiB());
    std::printf(
        "\nStart to main menu shown (the floor: to its end), offscreen, %d timed runs a case taken in\n"
        "turns; ratios against the floor's median of %.1f ms, peak memory (maxrss, median) against\n"
        "the floor's %.1f MiB; the exit column is the median to the end of the process\n\n",
        runs, floorTime.median, floorMemory.median);
    std::printf("%s\n\n", qPrintable(machineLine()));
    const Summary floorCpu = summarize(cases.front().cpuMs());
    // The widths here, in the second heading line and in the row format must change together; the
    // 11 of the peak column covers a 7-wide number plus " MiB".
    std::printf("%-34s %9s %9s %8s %8s %9s %9s %11s %8s %8s\n", "case", "median ms", "p90 ms", "median",
                "p90", "exit ms", "peak MiB", "peak", "cpu ms", "cpu");
    std::printf("%-34s %9s %9s %8s %8s %9s %9s %11s %8s %8s\n", "", "", "", "x floor", "x floor", "", "",
                "vs floor", "to exit", "x floor");
    for (const StartupCase& c : cases) {
        // Both ratios divide by the floor's median, so the floor's own row shows 1.00 for the
        // median but can show more for p90: 220 ms against a median of 200 gives 1.10.
        const Summary time = summarize(c.shownMs());
        const Summary memory = summarize(c.peakMiB());
        const Summary cpu = summarize(c.cpuMs());
        std::printf("%-34s %9.1f %9.1f %8.2f %8.2f %9.1f %9.1f %+7.1f MiB %8.1f %8.2f\n",
                    qPrintable(c.name()), time.median, time.p90, time.median / floorTime.median,
                    time.p90 / floorTime.median, summarize(c.wallMs()).median, memory.median,
                    memory.median - floorMemory.median, cpu.median, cpu.median / floorCpu.median);
    }
    printCpuBesideRawSqlite(cases, floorCpu.median);
    std::printf("\nTargets (medians):\n");
    printTimeTarget(cases, QStringLiteral("bundled, later run"), floorTime.median, 1.5);
    printTimeTarget(cases, QStringLiteral("10,000 sessions, first run"), floorTime.median, 2);
    printTimeTarget(cases, QStringLiteral("10,000 sessions, later run"), floorTime.median, 2);
    printMemoryTarget(cases, QStringLiteral("10,000 sessions, first run"), floorMemory.median, 40);
    printMemoryTarget(cases, QStringLiteral("10,000 sessions, later run"), floorMemory.median, 40);
    // Measured against the later run rather than the floor, so the limit covers only what the open
    // day adds.
    printMemoryBeside(cases, QStringLiteral("10,000 sessions, longest day open"),
                      QStringLiteral("10,000 sessions, later run"), 10);
}
