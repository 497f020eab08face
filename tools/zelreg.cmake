# zelreg: query, set, delete, import and export registry values of a prefix.
add_executable(zelreg zelreg/main.cpp)
target_link_libraries(zelreg PRIVATE zel_platform)
zel_target_warnings(zelreg)
