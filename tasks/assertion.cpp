#include "tasks/assertion.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace zel::tasks {
namespace {

void defaultHook(const char* message, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s (%s, line %d)\n", message, file, line);
    std::fflush(stderr);
    std::abort();
}

std::atomic<TAssertionHook> g_hook{&defaultHook};

} // namespace

TAssertionHook SetAssertionHook(TAssertionHook hook) noexcept { return g_hook.exchange(hook ? hook : &defaultHook); }

void AssertionFailure(const char* message, std::source_location where)
{
    g_hook.load()(message, where.file_name(), static_cast<int>(where.line()));
}

void DebugOutput(const char* text) { std::fprintf(stderr, "%s\n", text); }

} // namespace zel::tasks
