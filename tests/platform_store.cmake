# Tests of the store services: registry (with helper processes writing the
# same file), the text format, Windows paths, the shell's "open" (with a fake
# program that records how it was started) and the zelreg tool.
zel_add_test(test_platform_store QT
  SOURCES
    platform/prefix_test.cpp
    platform/cmdline_test.cpp
    platform/registry_test.cpp
    platform/registry_process_test.cpp
    platform/regfile_test.cpp
    platform/paths_test.cpp
    platform/shell_test.cpp
    platform/zelreg_test.cpp
  LIBS zel_platform
  TIMEOUT 120)

add_executable(pstore_registry_worker platform/registry_worker.cpp)
target_link_libraries(pstore_registry_worker PRIVATE zel_platform)
add_executable(pstore_fake_program platform/fake_program.cpp)
add_dependencies(test_platform_store pstore_registry_worker pstore_fake_program zelreg)
# Fixtures are found through ZEL_TEST_DATA under CTest, and here when the
# test executable runs by hand.
target_compile_definitions(test_platform_store PRIVATE ZEL_STORE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
