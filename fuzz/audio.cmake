# The WAV reader, the channel tables and the plain sample kernels, compiled
# into the fuzzer itself so that they are instrumented for coverage.
set(_zel_audio ${CMAKE_SOURCE_DIR}/audio)
zel_add_fuzzer(wav_fuzzer
  SOURCES wav_fuzzer.cpp ${_zel_audio}/wav.cpp ${_zel_audio}/channels.cpp ${_zel_audio}/samples.cpp
          ${_zel_audio}/sample_kernels_c.cpp)
