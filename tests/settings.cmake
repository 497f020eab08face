zel_add_test(test_settings QT
  SOURCES
    settings/extended_test.cpp
    settings/sample_settings.h
    settings/settings_forms_test.cpp
    settings/suite_settings_test.cpp
    settings/test_controls.h
    settings/settings_comp_test.cpp
  LIBS zel_settings zel_framework Qt6::Widgets Qt6::Test SQLite::SQLite3
  TIMEOUT 60)
include(ZelVersionResource)
# A version record like the launcher's, so that AppVersion is read from it.
zel_embed_version_resource(test_settings FILE_VERSION 5.0.0.12 PRODUCT_VERSION 5.0.0.12
  STRINGS "FileVersion=5.0.0.12")
# The suite settings' load is tried beside zelreg processes writing and reading.
add_dependencies(test_settings zelreg)
