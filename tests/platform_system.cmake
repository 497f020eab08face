# Tests of the platform system services. The window tests start their own
# Xvfb servers (-displayfd), the broadcast test its own D-Bus daemon, so no
# shared display or bus is needed.
zel_add_test(test_platform_system QT
  SOURCES
    platform/versionres_test.cpp
    platform/windows_x11_test.cpp
    platform/sound_test.cpp
    platform/locale_test.cpp
    platform/broadcast_test.cpp
    platform/system_misc_test.cpp
  LIBS zel_platform Qt6::Core Qt6::Test X11::X11
  TIMEOUT 120)
include(ZelVersionResource)
# The launcher's version record, so that reading one's own executable is tested end to end.
zel_embed_version_resource(test_platform_system FILE_VERSION 5.0.0.12 PRODUCT_VERSION 5.0.0.12
  LANGUAGE 0x040C CODE_PAGE 1252
  STRINGS "FileVersion=5.0.0.12" "ProductVersion=1.0.0.0")
