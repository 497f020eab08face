# The localisation parsers: INI value decoding, the language-file loader and
# the PO reader. The whole localisation library is compiled into each
# fuzzer so that it is instrumented for coverage.
get_target_property(_zel_loc_listed zel_localisation SOURCES)
set(_zel_loc_sources)
foreach(_src IN LISTS _zel_loc_listed)
  list(APPEND _zel_loc_sources ${CMAKE_SOURCE_DIR}/localisation/${_src})
endforeach()
zel_add_fuzzer(unquote_fuzzer
  SOURCES unquote_fuzzer.cpp ${CMAKE_SOURCE_DIR}/localisation/value_codec.cpp
  LIBS Qt6::Core)
zel_add_fuzzer(langfile_fuzzer
  SOURCES langfile_fuzzer.cpp ${_zel_loc_sources}
  LIBS zel_framework zel_platform Qt6::Core Qt6::Gui ${CMAKE_DL_LIBS})
zel_add_fuzzer(po_fuzzer
  SOURCES po_fuzzer.cpp ${_zel_loc_sources}
  LIBS zel_framework zel_platform Qt6::Core Qt6::Gui ${CMAKE_DL_LIBS})
