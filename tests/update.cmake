# test_update runs as a program the catalogue does not know (an unknown
# executable is not the current product); test_update_check below must be
# the launcher, so the two are separate executables.
zel_add_test(test_update QT
  SOURCES update/products_test.cpp update/updatepage_test.cpp
  LIBS zel_update Qt6::Core
  TIMEOUT 60)
include(ZelVersionResource)
# The launcher's version record, so that the major-version pass is tested on a
# real executable (copied under the names of catalogue rows).
zel_embed_version_resource(test_update FILE_VERSION 5.0.0.12 PRODUCT_VERSION 5.0.0.12
  STRINGS "FileVersion=5.0.0.12")

# The check and the tray updater. The executable is named like the launcher
# and carries its version, so that it is the current product.
zel_add_test(test_update_check QT
  SOURCES update/check_fixture.h update/check_test.cpp update/tray_test.cpp update/notify_test.cpp
    update/popup_label_test.cpp
  LIBS zel_update zel_framework Qt6::Test Qt6::DBus OpenSSL::SSL OpenSSL::Crypto
  TIMEOUT 240)
set_target_properties(test_update_check PROPERTIES OUTPUT_NAME ZelStart
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/update_check)
zel_embed_version_resource(test_update_check FILE_VERSION 5.0.0.12 PRODUCT_VERSION 5.0.0.12
  STRINGS "FileVersion=5.0.0.12")
add_dependencies(test_update_check zelstart)

# The tray updater with a system tray. Run directly it skips (the shared
# display has no tray); the second entry runs it on a private display with
# an XEmbed tray, where it must find one.
zel_add_test(test_update_tray QT DISPLAY
  SOURCES update/check_fixture.h update/systray_test.cpp
  LIBS zel_update zel_framework Qt6::Test OpenSSL::SSL OpenSSL::Crypto
  TIMEOUT 120)
set_target_properties(test_update_tray PROPERTIES OUTPUT_NAME ZelStart
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/update_tray)
zel_embed_version_resource(test_update_tray FILE_VERSION 5.0.0.12 PRODUCT_VERSION 5.0.0.12
  STRINGS "FileVersion=5.0.0.12")
add_test(NAME test_update_tray_in_tray
  COMMAND ${CMAKE_SOURCE_DIR}/tests/update/with_tray.sh $<TARGET_FILE:test_update_tray>)
set_tests_properties(test_update_tray_in_tray PROPERTIES TIMEOUT 120
  ENVIRONMENT "ZEL_EXPECT_TRAY=1;ZEL_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;ZEL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;GTEST_SHUFFLE=1")
