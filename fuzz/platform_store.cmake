# The registry text-format reader, compiled into the fuzzer itself so that it
# is instrumented for coverage. The text format needs no store: only the data
# layout and key names are linked beside it.
zel_add_fuzzer(regfile_fuzzer
  SOURCES regfile_fuzzer.cpp
    ${CMAKE_SOURCE_DIR}/platform/regfile.cpp
    ${CMAKE_SOURCE_DIR}/platform/registry_data.cpp
  LIBS Qt6::Core ICU::uc)
