# zellocale: the translator's tool for the launcher's language files
# (original file, new language, statistics, PO export and import).
add_executable(zellocale zellocale/main.cpp)
target_link_libraries(zellocale PRIVATE zel_launcher zel_localisation)
zel_target_warnings(zellocale)
install(TARGETS zellocale RUNTIME DESTINATION bin)
