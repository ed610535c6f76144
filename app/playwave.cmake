# playwave [-q] FILE...: plays wave files with MCICmd, a command-line player.
if(BLEND_SOUND)
  add_executable(playwave
    ${CMAKE_CURRENT_LIST_DIR}/playwave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playwave_messages.cpp
  )
  # The sound library alone: the inspection of a file and the multimedia
  # commands come with it; the program reads no file itself.
  target_link_libraries(playwave PRIVATE sound)
  target_compile_definitions(playwave PRIVATE BLEND_VERSION="${PROJECT_VERSION}")
endif()
