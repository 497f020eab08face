#pragma once
// Dynamic libraries (LoadLibrary / GetProcAddress / FreeLibrary over dlopen).
// Part of zel_platform_base: plain C++, no Qt, so the Qt-free libraries use
// it too.

#include <string>
#include <vector>

namespace zel::platform {

/// The host shared objects that may stand for a library name, in the order
/// they are tried. A Windows name maps to the host's library of the same
/// base name: "swscale.dll" gives "libswscale.so" (the development
/// package's name) and then the installed versioned objects
/// ("libswscale.so.7", "libswscale.so.6", ..., newest first) found beside
/// the system's C library, in LD_LIBRARY_PATH and the usual folders. Host
/// names and paths ("libz.so.1", "/opt/x.so") are tried as they are.
std::vector<std::string> hostLibraryCandidates(const std::string &name);

/// The host file a module was loaded from (GetModuleFileName over the
/// loader's map): the program's own file for a null handle and for the
/// program's handle (dlopen of null), the shared object's file for the handle
/// of a loaded library; empty when the program's file cannot be read. The
/// handle must be null or one that dlopen answered.
std::string moduleFileName(void *handle);

/// A loaded dynamic library; unloaded when destroyed.
///
///     DynamicLibrary sws("swscale.dll");
///     auto getContext = sws.resolve("sws_getContext");
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    explicit DynamicLibrary(const std::string &name) { load(name); }
    ~DynamicLibrary() { unload(); }
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    /// Loads the first candidate of `name` that opens; false when none does.
    /// Any library loaded before is unloaded first.
    bool load(const std::string &name);
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }
    /// The file that was loaded (empty when none).
    const std::string &fileName() const { return m_fileName; }
    /// The address of an exported symbol; null when absent or not loaded.
    void *resolve(const char *symbol) const;

private:
    void *m_handle = nullptr;
    std::string m_fileName;
};

} // namespace zel::platform
