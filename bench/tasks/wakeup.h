#pragma once
// The cost of waking sleeping threads, measured beside the pool and its peers.

namespace zel::bench {

/// Registers WakeUp/futex: pinned threads asleep on one futex word, woken
/// with one call; reports the waker's time in the call and when the first
/// and the last thread run (medians, microseconds). WakeUp/tree2 and
/// WakeUp/tree4: the same threads woken in a tree of fan-out 2 and 4.
void registerWakeUp();

} // namespace zel::bench
