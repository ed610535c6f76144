# What `cmake --install` puts where: the programs, a desktop entry that
# lists the demo in the application menu, and its icon at every size of
# the icon theme. The entry and the icons are named by the application id,
# as the AppStream description and the Wayland application id are.
include(GNUInstallDirs)
set(programs blenddemo)
if(BLEND_SOUND)
  list(APPEND programs playwave)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/desktop/app.desktop.in
               ${CMAKE_CURRENT_BINARY_DIR}/${BLEND_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${BLEND_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Drawn by assets/tools (make pictures) and committed with the other pictures.
set(icon_dir ${PROJECT_SOURCE_DIR}/assets/pictures/icons)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${icon_dir}/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${BLEND_APP_ID}.png)
endforeach()
install(FILES ${icon_dir}/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${BLEND_APP_ID}.svg)
