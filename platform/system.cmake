# System services of the platform layer: top-level windows (X11), version
# resources, locale (ICU), sound (ALSA), debugger output, GUIDs and the
# window-message broadcast (D-Bus). Dynamic libraries and processor affinity
# are in zel_platform_base (CMakeLists.txt).
list(APPEND ZEL_PLATFORM_SOURCES
  windows.h windows_x11.cpp windows_app_x11.cpp
  bytereader_p.h versionres.h versionres.cpp versionres_image.cpp versionres_file.cpp
  sound.h sound_alsa.cpp
  broadcast.h broadcast_dbus.cpp
  locale.h locale_icu.cpp
  debugout.h debugout.cpp
  guid.h)
list(APPEND ZEL_PLATFORM_LIBS X11::X11 Qt6::Gui ALSA::ALSA ICU::uc ICU::i18n Qt6::DBus)

# zelverres: writes a version record as a C++ source that places it in the
# ELF section our version reader looks for (see cmake/ZelVersionResource.cmake).
add_executable(zelverres versionres_tool.cpp versionres.cpp)
target_link_libraries(zelverres PRIVATE Qt6::Core)
target_include_directories(zelverres PRIVATE ${CMAKE_SOURCE_DIR})
zel_target_warnings(zelverres)
