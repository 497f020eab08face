# The update page reader and the version comparison, compiled into each
# fuzzer so that they are instrumented for coverage.
foreach(target update_page_fuzzer compare_versions_fuzzer)
  zel_add_fuzzer(${target}
    SOURCES ${target}.cpp ${CMAKE_SOURCE_DIR}/update/updatepage.cpp
    LIBS zel_localisation zel_platform ZLIB::ZLIB Qt6::Core)
endforeach()
