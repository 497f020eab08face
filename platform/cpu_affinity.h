#pragma once
// Processor masks and thread affinity (GetProcessAffinityMask,
// SetThreadAffinityMask). Part of zel_platform_base: plain C++, no Qt, so the
// Qt-free libraries use it too; the task pool counts its processors here.

#include <cstdint>
#include <optional>
#include <pthread.h>

namespace zel::platform {

/// Processor masks, one bit per logical processor (the first 64).
struct AffinityMasks {
    uint64_t process = 0; // processors the process may run on
    uint64_t system = 0;  // processors the system has
};

/// The process's and the system's processor masks (GetProcessAffinityMask):
/// the process mask is the main thread's, the system mask the processors
/// online; nullopt when they cannot be read.
std::optional<AffinityMasks> processAffinityMasks();

/// Restricts a thread to the processors of `mask` (SetThreadAffinityMask):
/// answers the thread's previous mask, or 0 on failure (an empty mask, or
/// processors the process may not use).
uint64_t setThreadAffinityMask(pthread_t thread, uint64_t mask);

/// The processors the calling thread may run on; 0 when it cannot be read.
uint64_t currentThreadAffinityMask();

/// The processors online (the kernel's online list; the first N by count
/// where that list cannot be read); 0 when neither can be read.
uint64_t onlineProcessorMask();

/// Number of logical processors online (at least 1).
int processorCount();

} // namespace zel::platform
