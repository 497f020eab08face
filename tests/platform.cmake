# Tests of the platform layer.
# The store services: the prefix, the registry (with helper processes writing
# the same file), the text format, Windows paths, the shell's "open" (with a
# fake program that records how it was started) and the zelreg tool.
# The system services: version resources, top-level windows, sound, locale,
# the broadcast and the small helpers. The window tests start their own Xvfb
# servers (-displayfd), the broadcast test its own D-Bus daemon, so no shared
# display or bus is needed.
zel_add_test(test_platform QT
  SOURCES
    platform/prefix_test.cpp
    platform/cmdline_test.cpp
    platform/registry_test.cpp
    platform/registry_process_test.cpp
    platform/registry_faults_test.cpp
    platform/regfile_test.cpp
    platform/paths_test.cpp
    platform/shell_test.cpp
    platform/zelreg_test.cpp
    platform/versionres_test.cpp
    platform/windows_x11_test.cpp
    platform/sound_test.cpp
    platform/locale_test.cpp
    platform/broadcast_test.cpp
    platform/system_misc_test.cpp
  LIBS zel_platform Qt6::Core Qt6::Test X11::X11 SQLite::SQLite3 ${CMAKE_DL_LIBS}
  TIMEOUT 180)

add_executable(pstore_registry_worker platform/registry_worker.cpp)
target_link_libraries(pstore_registry_worker PRIVATE zel_platform)
add_executable(pstore_fake_program platform/fake_program.cpp)
add_dependencies(test_platform pstore_registry_worker pstore_fake_program zelreg)
# Fixtures are found through ZEL_TEST_DATA under CTest, and here when the
# test executable runs by hand.
target_compile_definitions(test_platform PRIVATE ZEL_STORE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
include(ZelVersionResource)
# The launcher's version record, so that reading one's own executable is tested end to end.
zel_embed_version_resource(test_platform FILE_VERSION 5.0.0.12 PRODUCT_VERSION 5.0.0.12
  LANGUAGE 0x040C CODE_PAGE 1252
  STRINGS "FileVersion=5.0.0.12" "ProductVersion=1.0.0.0")
