# test_imaging: the whole imaging library (processor identification, pixel
# formats, the converters at every kernel tier, resampling and the scaler
# back-ends, stripe-parallel conversion), started as programs start it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZEL_TEST_AVUTIL REQUIRED IMPORTED_TARGET libavutil)
zel_add_test(test_imaging TIMEOUT 120
  SOURCES
    imaging/test_env.cpp
    imaging/imaging_test_support.cpp
    imaging/picture_builder.cpp
    imaging/rgb_layout.cpp
    imaging/cpuinfo_test.cpp
    imaging/pixelformat_test.cpp
    imaging/registry_test.cpp
    imaging/yuv2rgb_test.cpp
    imaging/rgb2yuv_test.cpp
    imaging/picture_bounds_test.cpp
    imaging/resample_rows_test.cpp
    imaging/resample_picture_ops_test.cpp
    imaging/resample_filters_test.cpp
    imaging/rgb2rgb_test.cpp
    imaging/yuv2yuv_test.cpp
    imaging/resample_resize_test.cpp
    imaging/stripes_test.cpp
    imaging/resample_registry_test.cpp
    imaging/palette_test.cpp
  LIBS zel_imaging PkgConfig::ZEL_TEST_AVUTIL)
