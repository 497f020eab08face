#include "bench/tasks/summary.h"

#include <cstdio>
#include <cstdlib>

namespace zel::bench {

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        const std::string name = run.run_name.function_name;
        const auto slash = name.find('/');
        if (slash == std::string::npos)
            continue;
        Result& r = m_results[name.substr(0, slash)][name.substr(slash + 1)];
        r.microseconds = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                         benchmark::GetTimeUnitMultiplier(run.time_unit);
        auto counter = [&](const char* key) {
            auto it = run.counters.find(key);
            return it == run.counters.end() ? 0.0 : double(it->second);
        };
        r.itemsPerSecond = counter("items_per_second");
        r.cpuMs = counter("cpu_ms_per_2s");
        r.speedup = counter("speedup");
        r.medianUs = counter("p50_us");
        r.wakerUs = counter("waker_us");
        r.firstUs = counter("first_us");
        r.lastUs = counter("last_us");
        r.threads = counter("threads");
    }
}

void SummaryReporter::printSummary(int workers, int callerCpu) const
{
    struct Family {
        const char* name;
        const char* what;
        double Result::*value;
        const char* unit;
    };
    const Family families[] = {
        {"RoundTrip", "fork/join round trip, back to back (mean)", &Result::microseconds, "us"},
        {"RoundTrip", "fork/join round trip, back to back (median)", &Result::medianUs, "us"},
        {"RoundTripAfterIdle", "round trip after 20 ms idle (mean)", &Result::microseconds, "us"},
        {"RoundTripAfterIdle", "round trip after 20 ms idle (median)", &Result::medianUs, "us"},
        {"TinyTasks", "tiny tasks", &Result::itemsPerSecond, "M/s"},
        {"SpeedUp", "speed-up of 50 ms of work", &Result::speedup, "x"},
        {"IdleCpu", "CPU in the 2 s after the last task", &Result::cpuMs, "ms"},
    };
    // The load average tells how much of the machine other programs took.
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("\nSummary (%d workers, %d slices per fork/join, benchmark thread on processor %d, "
                "load average %.2f %.2f %.2f); ratio = pool / peer\n",
                workers, workers, callerCpu, load[0], load[1], load[2]);
    for (const Family& f : families) {
        auto fam = m_results.find(f.name);
        if (fam == m_results.end())
            continue;
        auto poolIt = fam->second.find("pool");
        if (poolIt == fam->second.end())
            continue;
        const double scale = f.value == &Result::itemsPerSecond ? 1e-6 : 1.0;
        const double poolValue = poolIt->second.*f.value * scale;
        std::printf("  %-44s pool %10.3f %s\n", f.what, poolValue, f.unit);
        for (const auto& [peer, result] : fam->second) {
            if (peer == "pool")
                continue;
            const double v = result.*f.value * scale;
            std::printf("  %-44s %-5s%10.3f %s   ratio %8.3f\n", "", peer.c_str(), v, f.unit,
                        v != 0 ? poolValue / v : 0.0);
        }
    }
    if (auto wake = m_results.find("WakeUp"); wake != m_results.end() && wake->second.count("futex")) {
        const Result& w = wake->second.at("futex");
        std::printf("  %-44s one call wakes %.0f threads: %.1f us in the call (%.2f us per thread), "
                    "first runs at %.1f us, last at %.1f us\n",
                    "waking sleeping threads (median)", w.threads, w.wakerUs,
                    w.threads > 0 ? w.wakerUs / w.threads : 0.0, w.firstUs, w.lastUs);
        for (const char* tree : {"tree2", "tree4", "shared"}) {
            if (!wake->second.count(tree))
                continue;
            const Result& t = wake->second.at(tree);
            std::printf("  %-44s woken in a tree (%s): %.1f us in the first calls, first runs at %.1f us, "
                        "last at %.1f us\n",
                        "", tree, t.wakerUs, t.firstUs, t.lastUs);
        }
    }
}

} // namespace zel::bench
