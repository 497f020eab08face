# bench_imaging: the table converters against libyuv and libswscale at
# 1920 x 1080 on one thread, the memory roof and the accuracy of the YUV to
# RGB tables, resampling and the other converters with their peers
# (libswscale at run time, libyuv), and stripe-parallel conversion, all in
# one run.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZEL_BENCH_SWS REQUIRED IMPORTED_TARGET libswscale libavutil)
add_executable(bench_imaging
  imaging/bench_main.cpp
  imaging/convert_bench.cpp
  imaging/convert_accuracy.cpp
  imaging/convert_peers.cpp
  imaging/resample_bench.cpp
  imaging/resample_accuracy.cpp
  imaging/stripes_bench.cpp)
target_link_libraries(bench_imaging PRIVATE zel_imaging zel_tasks benchmark::benchmark yuv
  PkgConfig::ZEL_BENCH_SWS)
target_include_directories(bench_imaging PRIVATE ${CMAKE_SOURCE_DIR})
zel_target_warnings(bench_imaging)
