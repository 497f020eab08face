# bench_audio: the down-mix and gain kernels against libswresample, a plain
# scalar loop and the memory-copy roof, one thread, in one run.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZEL_BENCH_SWR REQUIRED IMPORTED_TARGET libswresample libavutil)
add_executable(bench_audio audio/audio_bench.cpp)
target_link_libraries(bench_audio PRIVATE zel_audio_samples benchmark::benchmark PkgConfig::ZEL_BENCH_SWR)
target_include_directories(bench_audio PRIVATE ${CMAKE_SOURCE_DIR})
zel_target_warnings(bench_audio)
