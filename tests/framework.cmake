# Tests of the component layer and its visual controls (the launcher's
# pictures come from zel_resources).
zel_add_test(test_framework QT TIMEOUT 120
  SOURCES
    framework/component_test.cpp
    framework/rtti_sample_p.h
    framework/rtti_test.cpp
    framework/qtprint_p.h
    framework/format_test.cpp
    framework/inifile_test.cpp
    framework/lists_test.cpp
    framework/threads_test.cpp
    framework/imagelist_test.cpp
    framework/controls_test.cpp
  LIBS zel_framework zel_resources Qt6::Test)
