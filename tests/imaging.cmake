find_package(PkgConfig REQUIRED)
pkg_check_modules(ZEL_TEST_AVUTIL REQUIRED IMPORTED_TARGET libavutil)
zel_add_test(test_imaging TIMEOUT 120
  SOURCES
    imaging/test_env.cpp
    imaging/imaging_test_support.cpp
    imaging/cpuinfo_test.cpp
    imaging/pixelformat_test.cpp
    imaging/picture_builder.cpp
    imaging/rgb_layout.cpp
    imaging/yuv2rgb_test.cpp
    imaging/registry_test.cpp
    imaging/rgb2yuv_test.cpp
    imaging/picture_bounds_test.cpp
  LIBS zel_imaging PkgConfig::ZEL_TEST_AVUTIL)
