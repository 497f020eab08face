# Shared CMake helpers: warnings, sanitizers, and the one way libraries, tests,
# benchmarks and fuzzers are declared.

function(zel_apply_sanitizers)
  if(ZEL_SANITIZE)
    add_compile_options(-fsanitize=${ZEL_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${ZEL_SANITIZE})
    if(ZEL_SANITIZE MATCHES "undefined")
      add_compile_options(-fno-sanitize-recover=undefined)
    endif()
  endif()
endfunction()

# Warnings for our own targets (not for third-party code).
function(zel_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# zel_vector_sources([SSE2 file ...] [SSSE3 file ...] [AVX2 file ...]): the
# one way x86 vector kernels are built. Every kernel file is compiled on
# every processor; on x86 each gets its instruction set's flag (added to the
# file's other options), elsewhere none, and the file's code stands under
# ZEL_IMAGING_X86 (imaging/kernel_tier.h) with a stand-in that the run-time
# choice never picks there.
function(zel_vector_sources)
  cmake_parse_arguments(ARG "" "" "SSE2;SSSE3;AVX2" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zel_vector_sources: name each file under SSE2, SSSE3 or AVX2")
  endif()
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    return()
  endif()
  foreach(_isa SSE2 SSSE3 AVX2)
    string(TOLOWER ${_isa} _flag)
    if(ARG_${_isa})
      set_property(SOURCE ${ARG_${_isa}} APPEND PROPERTY COMPILE_OPTIONS -m${_flag})
    endif()
  endforeach()
endfunction()

# zel_add_library(name SOURCES ... [LIBS ...] [PUBLIC_LIBS ...])
# One static library per folder; the folder's parent is the include root, so
# code includes "tasks/taskpool.h", "platform/registry.h", ...
function(zel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
  zel_target_warnings(${name})
endfunction()

# zel_add_test(name SOURCES ... [LIBS ...] [LABELS ...] [QT [DISPLAY]])
# A GoogleTest executable registered with CTest. QT: the test runs under the
# one Qt test main of tests/support/ (an application object, a fresh prefix,
# the offscreen platform; DISPLAY keeps the real display for executables
# whose child programs must show windows). Without QT (the Qt-free
# libraries) the plain test main of tests/support/ runs it (a fresh prefix).
function(zel_add_test name)
  cmake_parse_arguments(ARG "QT;DISPLAY" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  if(ARG_QT AND ARG_DISPLAY)
    target_link_libraries(${name} PRIVATE zel_test_main_display)
  elseif(ARG_QT)
    target_link_libraries(${name} PRIVATE zel_test_main)
  elseif(ARG_DISPLAY)
    message(FATAL_ERROR "zel_add_test(${name}): DISPLAY goes with QT")
  else()
    target_link_libraries(${name} PRIVATE zel_test_main_plain)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  zel_target_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  # Every run takes the tests in a new random order (GoogleTest prints the
  # seed; --gtest_random_seed=N repeats it), so that no test leans on another.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "ZEL_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;ZEL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;GTEST_SHUFFLE=1")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# zel_add_fuzzer(name SOURCES ... [LIBS ...]): a libFuzzer target (with
# BUILD_FUZZERS, clang only), and in every build a replay executable
# name_replay that runs the same entry point over the files named on its
# command line, so a crash reproduces without libFuzzer. The replay of the
# seed corpus fuzz/corpus/<name>/ is registered as a test.
function(zel_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(BUILD_FUZZERS)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    add_dependencies(zel_fuzzers ${name})
  endif()
  add_executable(${name}_replay ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_compile_definitions(${name}_replay PRIVATE ZEL_FUZZ_REPLAY=1)
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
  target_include_directories(${name}_replay PRIVATE ${CMAKE_SOURCE_DIR})
  add_dependencies(zel_fuzzers ${name}_replay)
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "zel_add_fuzzer(${name}): the seed corpus ${corpus} is missing")
  endif()
  if(ZEL_BUILD_TESTS)
    add_test(NAME ${name}_corpus COMMAND ${name}_replay --dir ${corpus})
    set_tests_properties(${name}_corpus PROPERTIES TIMEOUT 120 LABELS fuzz-corpus
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=disabled:")
  endif()
endfunction()

# zel_include_parts([CORE part ...] [GUI part ...]): includes <part>.cmake
# from the current folder for each part named, the GUI parts only when the
# Qt layers are built (not ZEL_CORE_ONLY). Folders shared by several
# subsystems (tests/, bench/, fuzz/, tools/) list their parts this way, so
# that each subsystem keeps its own build lines in a file of its own. The
# list is the whole truth: a listed part whose file is missing, and a
# fragment in the folder that is not listed, are configure errors.
macro(zel_include_parts)
  cmake_parse_arguments(_zel_parts "" "" "CORE;GUI" ${ARGN})
  if(_zel_parts_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zel_include_parts: name each part under CORE or GUI")
  endif()
  file(GLOB _zel_part_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(_zel_file ${_zel_part_files})
    string(REGEX REPLACE "\\.cmake$" "" _zel_part ${_zel_file})
    if(NOT _zel_part IN_LIST _zel_parts_CORE AND NOT _zel_part IN_LIST _zel_parts_GUI)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${_zel_file} is not listed in zel_include_parts")
    endif()
  endforeach()
  set(_zel_parts_included ${_zel_parts_CORE})
  if(NOT ZEL_CORE_ONLY)
    list(APPEND _zel_parts_included ${_zel_parts_GUI})
  endif()
  foreach(_zel_part ${_zel_parts_included})
    include(${CMAKE_CURRENT_SOURCE_DIR}/${_zel_part}.cmake)
  endforeach()
endmacro()
