# playwave FILE: plays a wave file with MCICmd, for hearing the player work.
add_executable(playwave ${CMAKE_CURRENT_LIST_DIR}/playwave.cpp)
target_link_libraries(playwave PRIVATE sound)
