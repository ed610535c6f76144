# What `cmake --install` puts where: the programs, a desktop entry that
# lists the demo in the application menu, and its icon at every size of
# the icon file, in the icon theme's layout.
include(GNUInstallDirs)
set(programs blenddemo)
if(BLEND_SOUND)
  list(APPEND programs playwave)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/desktop/blenddemo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

add_executable(icon_sizes ${CMAKE_CURRENT_LIST_DIR}/desktop/icon_sizes.cpp)
target_link_libraries(icon_sizes PRIVATE Qt6::Gui)
set(icon_file ${PROJECT_SOURCE_DIR}/assets/pictures/demo.ico)
set(icon_theme ${CMAKE_CURRENT_BINARY_DIR}/hicolor)
add_custom_command(
  OUTPUT ${icon_theme}/16x16/apps/blenddemo.png ${icon_theme}/32x32/apps/blenddemo.png
         ${icon_theme}/48x48/apps/blenddemo.png
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:icon_sizes> ${icon_file} ${icon_theme} blenddemo
  DEPENDS icon_sizes ${icon_file}
  COMMENT "Icon theme sizes from demo.ico")
add_custom_target(desktop_icons ALL DEPENDS ${icon_theme}/48x48/apps/blenddemo.png)
install(DIRECTORY ${icon_theme} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
