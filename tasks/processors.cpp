#include "tasks/processors.h"

#include "platform/cpu_affinity.h"

namespace zel::tasks {

uint8_t ProcessCpuCount = 1;
uint8_t SystemCpuCount = 1;
std::array<uint32_t, 32> ProcessAffinityMasks = [] {
    std::array<uint32_t, 32> a;
    a.fill(0xFFFFFFFFu);
    return a;
}();
std::array<uint32_t, 32> SystemAffinityMasks = ProcessAffinityMasks;
uint8_t MaxDefaultThreads = 8;

void BuildProcessorLists(uint32_t processMask, uint32_t systemMask, bool queried)
{
    ProcessAffinityMasks.fill(0xFFFFFFFFu);
    SystemAffinityMasks.fill(0xFFFFFFFFu);
    if (!queried) {
        ProcessCpuCount = 1;
        SystemCpuCount = 1;
        return;
    }
    ProcessCpuCount = 0;
    SystemCpuCount = 0;
    for (int bit = 0; bit < 32; ++bit) {
        const uint32_t m = 1u << bit;
        if (processMask & m)
            ProcessAffinityMasks[ProcessCpuCount++] = m;
        if (systemMask & m)
            SystemAffinityMasks[SystemCpuCount++] = m;
    }
}

void BuildProcessorLists()
{
    // The calling thread's processors and the ones online, as the platform
    // layer counts them; the lists hold the first 32.
    const uint64_t processMask = platform::currentThreadAffinityMask();
    const uint64_t systemMask = platform::onlineProcessorMask();
    if (!processMask || !systemMask) {
        BuildProcessorLists(0, 0, false);
        return;
    }
    BuildProcessorLists(uint32_t(processMask), uint32_t(systemMask), true);
}

int32_t DefaultThreadCount()
{
    if (MaxDefaultThreads != 0 && ProcessCpuCount >= MaxDefaultThreads)
        return MaxDefaultThreads;
    // A process bound only to processors above 31 has an empty list; one
    // worker keeps the pool usable.
    return ProcessCpuCount > 0 ? ProcessCpuCount : 1;
}

} // namespace zel::tasks
