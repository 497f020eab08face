# bench_tasks: the task pool against oneTBB, OpenMP and std::async in the same run.
find_package(TBB REQUIRED)
find_package(OpenMP REQUIRED)
add_executable(bench_tasks tasks/pool_bench.cpp tasks/peers.cpp tasks/summary.cpp tasks/wakeup.cpp)
target_link_libraries(bench_tasks PRIVATE zel_tasks benchmark::benchmark TBB::tbb OpenMP::OpenMP_CXX)
target_include_directories(bench_tasks PRIVATE ${CMAKE_SOURCE_DIR})
zel_target_warnings(bench_tasks)
