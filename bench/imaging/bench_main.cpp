// bench_imaging: runs every imaging benchmark of this program (each with
// repetitions; the medians are kept), then prints the accuracy figures and
// the table of conversions with their peers and the ratios.
//   bench_imaging [--no-accuracy] [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/imaging/convert_bench.h"
#include "bench/support/median_reporter.h"
#include "imaging/converter.h"
#include "imaging/cpuinfo.h"

int main(int argc, char** argv)
{
    using namespace zel::imaging;
    bool accuracy = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-accuracy") == 0)
            accuracy = false;
        else
            args.push_back(argv[i]);
    }
    // Five repetitions of each benchmark unless the command line says otherwise.
    static char reps[] = "--benchmark_repetitions=5";
    static char aggOnly[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.2";
    args.insert(args.begin() + 1, {reps, aggOnly, minTime});
    int n = int(args.size());
    InitialiseCpuInfo();
    InitialiseColorConversion({});
    std::printf("CPU %s (%s), instruction level %d, AVX2 kernels %s\n", CpuInfo.vendor, CpuInfo.name,
                CpuInstructionLevel, CpuAllowsAvx2() ? "on" : "off");
    benchmark::Initialize(&n, args.data());
    bench::RegisterConvertBenchmarks();
    zel::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (accuracy) {
        bench::PrintYuvToRgbAccuracy();
        bench::PrintResampleAccuracy();
    }
    bench::PrintConvertSummary(reporter.medians);
    benchmark::Shutdown();
    FinaliseColorConversion();
    return 0;
}
