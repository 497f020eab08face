# The store services: registry (SQLite), the .reg text format, Windows paths
# over the host file system, and the shell's "open".
list(APPEND ZEL_PLATFORM_SOURCES
  registry.h registry_p.h registry_data.cpp registry.cpp registry_sqlite.cpp
  regfile.h regfile.cpp regfile_registry.cpp
  paths.h paths_p.h paths_linux.cpp findfile_linux.cpp
  cmdline.h cmdline.cpp
  shell.h shell_linux.cpp)
list(APPEND ZEL_PLATFORM_PUBLIC_LIBS Threads::Threads)
list(APPEND ZEL_PLATFORM_LIBS SQLite::SQLite3)
