#include "platform/cpu_affinity.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include <sched.h>
#include <unistd.h>

namespace zel::platform {

namespace {

uint64_t toMask(const cpu_set_t &set)
{
    uint64_t mask = 0;
    for (int cpu = 0; cpu < 64; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            mask |= uint64_t(1) << cpu;
    }
    return mask;
}

cpu_set_t toSet(uint64_t mask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < 64; ++cpu) {
        if (mask & (uint64_t(1) << cpu))
            CPU_SET(cpu, &set);
    }
    return set;
}

bool threadMask(pthread_t thread, uint64_t &mask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (pthread_getaffinity_np(thread, sizeof set, &set) != 0)
        return false;
    mask = toMask(set);
    return true;
}

} // namespace

uint64_t onlineProcessorMask()
{
    // The kernel's list reads like "0-3,8-11".
    if (FILE *f = std::fopen("/sys/devices/system/cpu/online", "r")) {
        uint64_t mask = 0;
        unsigned lo = 0, hi = 0;
        while (std::fscanf(f, "%u", &lo) == 1) {
            hi = lo;
            int c = std::fgetc(f);
            if (c == '-') {
                if (std::fscanf(f, "%u", &hi) != 1)
                    break;
                c = std::fgetc(f);
            }
            for (unsigned cpu = lo; cpu <= hi && cpu < 64; ++cpu)
                mask |= uint64_t(1) << cpu;
            if (c != ',')
                break;
        }
        std::fclose(f);
        if (mask)
            return mask;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online <= 0)
        return 0;
    return online >= 64 ? ~uint64_t(0) : (uint64_t(1) << online) - 1;
}

std::optional<AffinityMasks> processAffinityMasks()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The main thread's mask (pid) is the process's; other threads may have narrowed theirs.
    if (sched_getaffinity(getpid(), sizeof set, &set) != 0)
        return std::nullopt;
    AffinityMasks masks;
    masks.process = toMask(set);
    masks.system = onlineProcessorMask();
    if (!masks.system)
        return std::nullopt;
    return masks;
}

uint64_t setThreadAffinityMask(pthread_t thread, uint64_t mask)
{
    const auto masks = processAffinityMasks();
    uint64_t previous = 0;
    if (mask == 0 || !masks || (mask & ~masks->process) != 0 || !threadMask(thread, previous))
        return 0;
    const cpu_set_t set = toSet(mask);
    return pthread_setaffinity_np(thread, sizeof set, &set) == 0 ? previous : 0;
}

uint64_t currentThreadAffinityMask()
{
    uint64_t mask = 0;
    return threadMask(pthread_self(), mask) ? mask : 0;
}

int processorCount()
{
    const int online = std::popcount(onlineProcessorMask());
    if (online >= 64) // the masks hold the first 64 only
        return std::max(online, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    return online > 0 ? online : 1;
}

} // namespace zel::platform
