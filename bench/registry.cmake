# bench_registry: import and export of a million-value .reg file and of a
# 10,000-level key through the store, beside plain SQLite writing and reading
# the same rows.
add_executable(bench_registry registry/registry_bench.cpp)
target_link_libraries(bench_registry PRIVATE zel_platform benchmark::benchmark Qt6::Core SQLite::SQLite3)
target_include_directories(bench_registry PRIVATE ${CMAKE_SOURCE_DIR})
zel_target_warnings(bench_registry)
