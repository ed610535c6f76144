add_executable(blenddemo blenddemo.cpp)
target_link_libraries(blenddemo PRIVATE window toolkit)
