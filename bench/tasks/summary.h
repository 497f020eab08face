#pragma once
// A console reporter that also keeps each result, so that the end of the run
// can print every peer beside the pool with the ratios.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace zel::bench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    /// Prints the table of pool versus peers for every benchmark family.
    /// `callerCpu` is the processor the benchmark's thread used for the pool
    /// (-1: none was free).
    void printSummary(int workers, int callerCpu) const;

private:
    struct Result {
        double microseconds = 0; // real time per iteration
        double itemsPerSecond = 0;
        double cpuMs = 0;
        double speedup = 0;
        double medianUs = 0; // median round trip
        double wakerUs = 0;  // WakeUp: the waker's time in the wake call
        double firstUs = 0;  // WakeUp: when the first woken thread runs
        double lastUs = 0;   // WakeUp: when the last one runs
        double threads = 0;
    };
    // family ("RoundTrip") -> peer ("tbb") -> result
    std::map<std::string, std::map<std::string, Result>> m_results;
};

} // namespace zel::bench
