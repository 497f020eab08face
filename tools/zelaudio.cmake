# zelaudio: a chain of audio filters over a WAV file (see tools/zelaudio/main.cpp).
add_executable(zelaudio zelaudio/main.cpp zelaudio/chain.h zelaudio/chain.cpp)
target_link_libraries(zelaudio PRIVATE zel_audio)
zel_target_warnings(zelaudio)
