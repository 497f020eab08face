zel_add_test(test_launcher QT
  SOURCES launcher/catalogue_test.cpp launcher/webhost_test.cpp
  LIBS zel_launcher
  TIMEOUT 60)

zel_add_test(test_launcher_window
  SOURCES launcher/tiles_test.cpp
  LIBS zel_launcher Qt6::Test
  QT
  TIMEOUT 60)

zel_add_test(test_launcher_e2e
  SOURCES launcher/e2e_test.cpp launcher/x11cursor.h launcher/x11cursor.cpp
  LIBS zel_launcher X11::X11 X11::Xfixes
  QT DISPLAY
  TIMEOUT 120)
set_tests_properties(test_launcher_e2e PROPERTIES RESOURCE_LOCK x11)
add_dependencies(test_launcher_e2e zelstart zelfakeprog)
