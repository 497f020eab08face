#pragma once
// The host hook for the pool's internal consistency checks. An assertion
// failure names what went wrong and where; the default hook writes one line to
// the debugger output (stderr, as the library has no other channel) and ends
// the process. Hosts and tests install their own hook to log or observe it.

#include <source_location>

namespace zel::tasks {

/// Receives an assertion failure: the message and the source position.
using TAssertionHook = void (*)(const char* message, const char* file, int line);

/// Installs `hook` (null restores the default) and answers the previous hook.
/// Safe to call from any thread.
TAssertionHook SetAssertionHook(TAssertionHook hook) noexcept;

/// Reports a failed consistency check through the installed hook. Returns only
/// when the hook returns.
void AssertionFailure(const char* message, std::source_location where = std::source_location::current());

/// Writes one line of diagnostic text to the debugger output (stderr).
void DebugOutput(const char* text);

} // namespace zel::tasks
