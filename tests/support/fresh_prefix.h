#pragma once

// A fresh prefix folder in plain C++, for every test program: ZEL_PREFIX
// points at an owner-only folder "prefix" inside a new private temporary
// folder for the lifetime of the object; afterwards the old value (set or
// unset) comes back and the temporary folder is removed with all it holds.
// The test mains make one before any test runs (ProgramPrefix below);
// TempPrefix (temp_prefix.h) gives the Qt tests one per test.
//
//     const zel::test::FreshPrefix prefix;
//     std::ofstream(prefix.path() + "/hosts.ini") << "...";

#include <optional>
#include <string>

namespace zel::test {

class FreshPrefix {
public:
    FreshPrefix();
    ~FreshPrefix();
    FreshPrefix(const FreshPrefix &) = delete;
    FreshPrefix &operator=(const FreshPrefix &) = delete;

    /// False when the temporary folder could not be made (ZEL_PREFIX is then
    /// left as it was).
    bool isValid() const { return !m_dir.empty(); }
    /// The prefix folder.
    const std::string &path() const { return m_path; }
    /// The temporary folder around it, room for files outside the prefix.
    const std::string &folder() const { return m_dir; }

private:
    std::string m_dir;
    std::string m_path;
    bool m_had = false;
    std::string m_old;
};

/// The whole test program's prefix, which the test mains make before any
/// test runs: a FreshPrefix, except in the child process that GoogleTest
/// starts for a "threadsafe" death test. That child runs the program again
/// with the parent's environment, and so already has the parent's fresh
/// prefix; a prefix of its own would outlive it, since the child ends
/// without running destructors.
class ProgramPrefix {
public:
    explicit ProgramPrefix(int argc, char **argv);

    /// False when the program needed a prefix and could not make one.
    bool isValid() const { return !m_fresh || m_fresh->isValid(); }

private:
    std::optional<FreshPrefix> m_fresh;
};

} // namespace zel::test
