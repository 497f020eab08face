# The visual controls of the launcher: pictures and picture buttons, the
# smooth panel, the magnifying dock, glow buttons, and the balloon and HTML
# hint providers.
list(APPEND ZEL_FRAMEWORK_SOURCES
  controls/controlwidget_p.h controls/controlwidget.cpp controls/markup_p.h
  controls/picture.h controls/picture.cpp
  controls/smoothpanel.h controls/smoothpanel.cpp
  controls/smoothdock.h controls/smoothdock.cpp controls/smoothdock_p.h controls/smoothdock_accessible.cpp
  controls/glowbutton.h controls/glowbutton.cpp
  controls/hotspot.h controls/hotspot.cpp
  controls/balloonhint.h controls/balloonhint.cpp
  controls/htmlhint.h controls/htmlhint.cpp
  controls/htmllabel.h controls/htmllabel.cpp
)
