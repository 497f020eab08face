#pragma once
// Run-time loading of the two external scaler libraries: the maker's own
// scaler library and libswscale. Neither is linked; each is opened when
// present, and a provider whose library is missing leaves its catalogue rows
// to their `alternative`.

#include <cstdint>

namespace zel::imaging {

/// Opaque libswscale context.
struct SwsContextHandle;

/// The libswscale entry points (null while the library is not loaded).
/// `av_get_pix_fmt` comes from the libavutil the library itself uses, so
/// pixel formats are looked up by name in the numbering of the installed
/// version.
struct TSwsEntryPoints {
    SwsContextHandle* (*sws_getContext)(int srcW, int srcH, int srcFormat, int dstW, int dstH, int dstFormat, int flags,
                                        void* srcFilter, void* dstFilter, const double* param) = nullptr;
    int (*sws_scale)(SwsContextHandle* c, const std::uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
                     int srcSliceH, std::uint8_t* const dst[], const int dstStride[]) = nullptr;
    void (*sws_freeContext)(SwsContextHandle* c) = nullptr;
    int (*av_get_pix_fmt)(const char* name) = nullptr;
};

/// The maker's scaler library entry points. Nothing in this library calls
/// them (their parameter lists are the library's own); the in-house kernels
/// serve the in-house rows directly.
struct TZelScalerEntryPoints {
    void* zels_freeContext = nullptr;
    void* zels_getContext = nullptr;
    void* zels_scale = nullptr;
    void* ResizeBitmap32omp = nullptr;
};

extern TSwsEntryPoints SwsLibrary;
extern TZelScalerEntryPoints ZelScalerLibrary;

/// Loads libswscale unless loaded already and resolves its three exports; a
/// library without one of them is a fatal consistency failure. Returns
/// whether available. "swscale.dll" stands for the installed shared
/// objects, searched as platform::hostLibraryCandidates says (the
/// development package's libswscale.so, then the versioned ones newest
/// first).
bool LoadSwsLibrary();
/// The same from the given names, tried in order (null-terminated); each is
/// searched the same way.
bool LoadSwsLibraryFrom(const char* const* fileNames);

/// Loads the maker's scaler library ("zelscaler.dll") the same way.
bool LoadZelScalerLibrary();
bool LoadZelScalerLibraryFrom(const char* const* fileNames);

/// Whether each library is loaded now.
bool SwsLibraryLoaded();
bool ZelScalerLibraryLoaded();

/// Start-up: calls both loaders; the result has 2 set when the maker's
/// library is available and 4 when libswscale is.
int InitScalerLibraries();

/// Shutdown: unloads both libraries and clears their entry points.
void FinalizeScalerLibraries();

} // namespace zel::imaging
