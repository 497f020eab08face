# bench_localisation: the in-code lookup and applying a language file against
# QTranslator (.qm from lrelease, qt6-l10n-tools) and gettext (.mo from
# msgfmt); both tools are required.
find_program(ZEL_LRELEASE lrelease PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(ZEL_LRELEASE lrelease REQUIRED)
find_program(ZEL_MSGFMT msgfmt REQUIRED)
add_executable(bench_localisation localisation/localisation_bench.cpp)
target_link_libraries(bench_localisation PRIVATE zel_localisation benchmark::benchmark Qt6::Core)
target_include_directories(bench_localisation PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_localisation PRIVATE
  ZEL_LRELEASE="${ZEL_LRELEASE}" ZEL_MSGFMT="${ZEL_MSGFMT}")
zel_target_warnings(bench_localisation)
