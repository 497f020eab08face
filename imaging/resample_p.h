#pragma once
// Private helpers shared by the resampling and converter sources of this
// folder: the fatal consistency check.

namespace zel::imaging::detail {

/// Reports a failed internal consistency check, naming the unit and line it
/// stands for, through the library's assertion hook (by default: one line on
/// the debugger output, then the process ends). Returns only when a host's
/// hook returns; callers then carry on safely.
void resampleAssertFailure(const char* message, const char* unit, int line);

} // namespace zel::imaging::detail
