#include "support/fresh_prefix.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace zel::test {

namespace fs = std::filesystem;

namespace {

// Gives the owner every right on dir and the folders below it.
void openUp(const fs::path &dir)
{
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const fs::directory_entry &entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_directory(ec) && !entry.is_symlink(ec))
            openUp(entry.path());
    }
}

} // namespace

FreshPrefix::FreshPrefix()
{
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "zel-test-XXXXXX").string();
    if (ec || !mkdtemp(tmpl.data()))
        return;
    // Owner-only, as the prefix helpers make a new prefix.
    const std::string prefix = tmpl + "/prefix";
    if (mkdir(prefix.c_str(), 0700) != 0) {
        fs::remove_all(tmpl, ec);
        return;
    }
    m_dir = tmpl;
    m_path = prefix;
    if (const char *old = std::getenv("ZEL_PREFIX")) {
        m_had = true;
        m_old = old;
    }
    setenv("ZEL_PREFIX", m_path.c_str(), 1);
}

FreshPrefix::~FreshPrefix()
{
    if (!isValid())
        return;
    if (m_had)
        setenv("ZEL_PREFIX", m_old.c_str(), 1);
    else
        unsetenv("ZEL_PREFIX");
    std::error_code ec;
    fs::remove_all(m_dir, ec);
    if (!ec)
        return;
    // A test may leave folders it made read-only: open them up and try again.
    openUp(m_dir);
    fs::remove_all(m_dir, ec);
}

ProgramPrefix::ProgramPrefix(int argc, char **argv)
{
    static constexpr char kDeathTestChild[] = "--gtest_internal_run_death_test";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kDeathTestChild, sizeof kDeathTestChild - 1) == 0)
            return;
    }
    m_fresh.emplace();
}

} // namespace zel::test
