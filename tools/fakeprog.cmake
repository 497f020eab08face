# zelfakeprog: a small program that end-to-end tests install under the names
# of the suite's programs; it records its arguments and shows a titled window.
add_executable(zelfakeprog fakeprog/main.cpp)
target_link_libraries(zelfakeprog PRIVATE Qt6::Widgets)
zel_target_warnings(zelfakeprog)
