# test_audio_samples: the Qt-free sample kernels, channel tables, down-mix
# matrix and WAV files (also in the core-only sanitizer builds).
zel_add_test(test_audio_samples TIMEOUT 120
  SOURCES
    audio/samples_test.cpp
    audio/wav_test.cpp
  LIBS zel_audio_samples)
if(NOT ZEL_CORE_ONLY)
  # test_audio: the buffers, processors, parameters, factory and filters
  # (apart from test_audio_samples, which the core-only builds run without Qt).
  zel_add_test(test_audio TIMEOUT 120
    SOURCES
      audio/audioio_test.cpp
      audio/chain_test.cpp
    LIBS zel_audio)
  # test_zelaudio: the command-line tool against sox on files sox makes, end
  # to end (it runs the built tool).
  zel_add_test(test_zelaudio TIMEOUT 120
    SOURCES audio/zelaudio_test.cpp
    LIBS zel_audio_samples)
  add_dependencies(test_zelaudio zelaudio)
endif()
