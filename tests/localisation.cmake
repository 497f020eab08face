# Tests of the localisation library: the in-code lookup, the locale and
# system helpers (on a private prefix), and the localiser's classes on real
# components.
zel_add_test(test_localisation QT
  SOURCES
    localisation/in_code_lookup_test.cpp
    localisation/system_helpers_test.cpp
    localisation/value_codec_test.cpp
    localisation/fixtures.h
    localisation/saved_props_test.cpp
    localisation/stored_strings_test.cpp
    localisation/localiser_test.cpp
    localisation/po_test.cpp
    localisation/window_language_test.cpp
  LIBS zel_localisation zel_launcher zel_platform zel_framework zel_test_support Qt6::Widgets ${CMAKE_DL_LIBS}
  TIMEOUT 60)
target_compile_definitions(test_localisation PRIVATE ZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The window test reads the shipped French file from the Lang folder.
add_dependencies(test_localisation zel_language_files)
include(ZelVersionResource)
# The launcher's version record, read back through the helpers.
zel_embed_version_resource(test_localisation FILE_VERSION 5.0.0.12 PRODUCT_VERSION 5.0.0.12
  LANGUAGE 0x040C CODE_PAGE 1252
  STRINGS "FileVersion=5.0.0.12" "ProductVersion=1.0.0.0")


# The real zelstart with its language folder, under the shared display.
zel_add_test(test_localisation_e2e
  SOURCES localisation/e2e_test.cpp
  LIBS zel_test_support Qt6::Gui
  QT DISPLAY
  TIMEOUT 120)
set_tests_properties(test_localisation_e2e PROPERTIES RESOURCE_LOCK x11)
add_dependencies(test_localisation_e2e zelstart zellocale zel_language_files)
