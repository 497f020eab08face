#pragma once

// A bounded wait for tests: polls a condition until it holds or a time-out
// passes, so that a test whose event never comes fails instead of hanging.
// Plain C++, usable by the Qt-free libraries' tests too.

#include <chrono>
#include <functional>
#include <thread>

namespace zel::test {

/// Polls `condition` every `intervalMs` until it holds or `timeoutMs` has
/// passed; answers whether it held. It does not run an event loop: what it
/// waits for happens in another thread or process.
///
///     EXPECT_TRUE(waitFor([&] { return QFile::exists(record); }));
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000, int intervalMs = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    return true;
}

} // namespace zel::test
