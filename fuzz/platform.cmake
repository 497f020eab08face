# The platform layer's parsers of outside input, each compiled into its
# fuzzer so that it is instrumented for coverage.
# The registry text format needs no store: only the data layout and key
# names are linked beside it.
zel_add_fuzzer(regfile_fuzzer
  SOURCES regfile_fuzzer.cpp
    ${CMAKE_SOURCE_DIR}/platform/regfile.cpp
    ${CMAKE_SOURCE_DIR}/platform/registry_data.cpp
  LIBS Qt6::Core ICU::uc)

# The version-resource reader.
zel_add_fuzzer(versionres_fuzzer
  SOURCES versionres_fuzzer.cpp
    ${CMAKE_SOURCE_DIR}/platform/versionres.cpp
    ${CMAKE_SOURCE_DIR}/platform/versionres_image.cpp
  LIBS Qt6::Core)
