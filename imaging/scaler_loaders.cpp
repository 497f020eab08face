#include "imaging/scaler_loaders.h"

#include "imaging/resample_p.h"
#include "platform/dynlib.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace zel::imaging {

TSwsEntryPoints SwsLibrary;
TZelScalerEntryPoints ZelScalerLibrary;

namespace {

constexpr const char* kUnit = "Imagery/source/U_AllResamplers";

std::mutex g_lock;
// Never destroyed: nothing unloads a library behind code that still runs
// while the program exits.
platform::DynamicLibrary& g_sws = *new platform::DynamicLibrary;
platform::DynamicLibrary& g_zel = *new platform::DynamicLibrary;

// Opens the first of the names that loads; each name is searched as
// platform::DynamicLibrary does (a Windows name stands for the host's
// shared objects, newest first). dlopen shows no dialog on failure, so there
// is no error box to silence.
bool openFirst(platform::DynamicLibrary& library, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (library.load(name))
            return true;
    return false;
}

std::vector<std::string> namesOf(const char* const* fileNames)
{
    std::vector<std::string> names;
    for (; fileNames && *fileNames; ++fileNames)
        names.emplace_back(*fileNames);
    return names;
}

// Resolves one export; a missing one is a consistency failure. When the
// host's assertion hook returns, the library counts as absent.
void* require(const platform::DynamicLibrary& library, const char* symbol, int line, bool& complete)
{
    void* p = library.resolve(symbol);
    if (!p) {
        char message[96];
        std::snprintf(message, sizeof message, "missing export %s", symbol);
        detail::resampleAssertFailure(message, kUnit, line);
        complete = false;
    }
    return p;
}

template <typename T>
void resolve(T& slot, const platform::DynamicLibrary& library, const char* symbol, int line, bool& complete)
{
    slot = reinterpret_cast<T>(require(library, symbol, line, complete));
}

bool loadSws(const std::vector<std::string>& names)
{
    std::lock_guard lock(g_lock);
    if (g_sws.isLoaded())
        return true;
    if (!openFirst(g_sws, names)) {
        SwsLibrary = {};
        return false;
    }
    bool complete = true;
    resolve(SwsLibrary.sws_freeContext, g_sws, "sws_freeContext", 656, complete);
    resolve(SwsLibrary.sws_getContext, g_sws, "sws_getContext", 658, complete);
    resolve(SwsLibrary.sws_scale, g_sws, "sws_scale", 660, complete);
    if (!complete) {
        g_sws.unload();
        SwsLibrary = {};
        return false;
    }
    // Found through the library's own dependencies; without it no pixel
    // format can be named, and the back-end stays unused.
    SwsLibrary.av_get_pix_fmt = reinterpret_cast<int (*)(const char*)>(g_sws.resolve("av_get_pix_fmt"));
    return true;
}

bool loadZelScaler(const std::vector<std::string>& names)
{
    std::lock_guard lock(g_lock);
    if (g_zel.isLoaded())
        return true;
    if (!openFirst(g_zel, names)) {
        ZelScalerLibrary = {};
        return false;
    }
    bool complete = true;
    ZelScalerLibrary.zels_freeContext = require(g_zel, "zels_freeContext", 617, complete);
    ZelScalerLibrary.zels_getContext = require(g_zel, "zels_getContext", 619, complete);
    ZelScalerLibrary.zels_scale = require(g_zel, "zels_scale", 621, complete);
    ZelScalerLibrary.ResizeBitmap32omp = require(g_zel, "ResizeBitmap32omp", 623, complete);
    if (!complete) {
        g_zel.unload();
        ZelScalerLibrary = {};
        return false;
    }
    return true;
}

} // namespace

bool LoadSwsLibraryFrom(const char* const* fileNames) { return loadSws(namesOf(fileNames)); }

bool LoadSwsLibrary() { return loadSws({"swscale.dll"}); }

bool LoadZelScalerLibraryFrom(const char* const* fileNames) { return loadZelScaler(namesOf(fileNames)); }

bool LoadZelScalerLibrary() { return loadZelScaler({"zelscaler.dll"}); }

bool SwsLibraryLoaded()
{
    std::lock_guard lock(g_lock);
    return g_sws.isLoaded();
}

bool ZelScalerLibraryLoaded()
{
    std::lock_guard lock(g_lock);
    return g_zel.isLoaded();
}

int InitScalerLibraries()
{
    int set = 0;
    if (LoadZelScalerLibrary())
        set |= 2;
    if (LoadSwsLibrary())
        set |= 4;
    return set;
}

void FinalizeScalerLibraries()
{
    std::lock_guard lock(g_lock);
    g_sws.unload();
    g_zel.unload();
    SwsLibrary = {};
    ZelScalerLibrary = {};
}

} // namespace zel::imaging
