# The launcher's tests on the offscreen platform: the task catalogue, the
# program locators and the host programs that stand in for them, the home
# page, the main window's tiles, dock, balloon and hot spot, its accessible
# tree and its keyboard use, the desktop entry, and the command line of the
# real zelstart (run without a display).
zel_add_test(test_launcher QT
  SOURCES
    launcher/catalogue_test.cpp
    launcher/hostprograms_test.cpp
    launcher/webhost_test.cpp
    launcher/tiles_test.cpp
    launcher/accessibility_test.cpp
  LIBS zel_launcher Qt6::Test
  TIMEOUT 120)
# The caption test lays the tiles out in French too, from the Lang folder;
# the command-line test runs the built zelstart.
add_dependencies(test_launcher zel_language_files zelstart)
target_compile_definitions(test_launcher PRIVATE
  ZEL_DESKTOP_ENTRY="${CMAKE_SOURCE_DIR}/launcher/zelstart.desktop")

# The end-to-end test is a program of its own: it starts the real zelstart
# and stand-in suite and host programs on the shared X display with its
# window manager and drives the mouse and the keyboard there, or reads and
# presses its controls over the accessibility bus as a screen reader does.
# So it runs under the real-display test main and takes the display's lock
# (no other test on the shared display runs at the same time), while the
# tests above stay offscreen and run beside any.
zel_add_test(test_launcher_e2e
  SOURCES
    launcher/e2e_test.cpp launcher/atspi_e2e_test.cpp launcher/hostprograms_e2e_test.cpp
    launcher/x11cursor.h launcher/x11cursor.cpp
  LIBS zel_launcher X11::X11 X11::Xfixes Qt6::DBus
  QT DISPLAY
  TIMEOUT 180)
set_tests_properties(test_launcher_e2e PROPERTIES RESOURCE_LOCK x11)
add_dependencies(test_launcher_e2e zelstart zelfakeprog)

