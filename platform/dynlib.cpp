#include "platform/dynlib.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zel::platform {

namespace {

namespace fs = std::filesystem;

/// Folders of the system's shared objects: where the C library was loaded
/// from (this finds the multiarch folder without knowing its name), the
/// folders of LD_LIBRARY_PATH, then the usual ones; each once.
std::vector<fs::path> libraryFolders()
{
    std::vector<fs::path> folders;
    auto add = [&folders](const fs::path &folder) {
        std::error_code ec;
        const fs::path canonical = fs::canonical(folder, ec);
        if (!ec && std::find(folders.begin(), folders.end(), canonical) == folders.end())
            folders.push_back(canonical);
    };
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&std::fopen), &info) && info.dli_fname)
        add(fs::path(info.dli_fname).parent_path());
    if (const char *path = std::getenv("LD_LIBRARY_PATH")) {
        std::string_view rest(path);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (!folder.empty())
                add(fs::path(folder));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char *folder : {"/usr/local/lib", "/usr/lib", "/lib"})
        add(folder);
    return folders;
}

/// Orders names with their digit runs compared as numbers ("so.10" after
/// "so.9"); true when a comes before b.
bool numericLess(const std::string &a, const std::string &b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            // Without leading zeros, the longer run is the larger number.
            const std::string_view na = std::string_view(a).substr(i, ei - i);
            const std::string_view nb = std::string_view(b).substr(j, ej - j);
            const std::string_view ta = na.substr(std::min(na.find_first_not_of('0'), na.size()));
            const std::string_view tb = nb.substr(std::min(nb.find_first_not_of('0'), nb.size()));
            if (ta.size() != tb.size())
                return ta.size() < tb.size();
            if (ta != tb)
                return ta < tb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

bool endsWithDll(const std::string &name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".dll";
}

} // namespace

std::vector<std::string> hostLibraryCandidates(const std::string &name)
{
    if (name.empty())
        return {};
    if (!endsWithDll(name))
        return {name};
    std::string base = "lib" + name.substr(0, name.size() - 4);
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::vector<std::string> candidates{base + ".so"};
    // Without the development package only versioned objects exist.
    const std::string prefix = base + ".so.";
    std::vector<fs::path> versioned;
    for (const fs::path &folder : libraryFolders()) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            std::error_code typeError;
            if (file.compare(0, prefix.size(), prefix) == 0 && fs::is_regular_file(it->path(), typeError))
                versioned.push_back(it->path());
        }
    }
    std::stable_sort(versioned.begin(), versioned.end(), [](const fs::path &a, const fs::path &b) {
        return numericLess(b.filename().string(), a.filename().string());
    });
    for (const fs::path &path : versioned)
        candidates.push_back(path.string());
    return candidates;
}

bool DynamicLibrary::load(const std::string &name)
{
    unload();
    for (const std::string &candidate : hostLibraryCandidates(name)) {
        if (void *handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            m_handle = handle;
            m_fileName = candidate;
            return true;
        }
    }
    return false;
}

void DynamicLibrary::unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_fileName.clear();
}

void *DynamicLibrary::resolve(const char *symbol) const
{
    return m_handle ? dlsym(m_handle, symbol) : nullptr;
}

std::string moduleFileName(void *handle)
{
    if (handle) {
        link_map *map = nullptr;
        if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
            return {};
        // The loader names every object but the program itself, whose
        // handle has an empty name.
        if (map->l_name[0])
            return map->l_name;
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

} // namespace zel::platform
