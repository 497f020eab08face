#pragma once

// A Google Benchmark reporter for benchmarks that print their own summary:
// the console output as usual, and the median items per second of each
// benchmark run with repetitions, by run name.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zel::bench {

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median")
                continue;
            const auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                medians[r.run_name.str()] = it->second;
        }
    }
    std::map<std::string, double> medians;
};

} // namespace zel::bench
