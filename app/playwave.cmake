# playwave [-q] FILE...: plays wave files with MCICmd, a command-line player.
if(BLEND_SOUND)
  add_executable(playwave
    ${CMAKE_CURRENT_LIST_DIR}/playwave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playwave_probe.cpp
  )
  target_link_libraries(playwave PRIVATE sound platform_sound PkgConfig::SNDFILE)
endif()
