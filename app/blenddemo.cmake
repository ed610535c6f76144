add_executable(blenddemo blenddemo.cpp)
target_link_libraries(blenddemo PRIVATE window toolkit)
target_compile_definitions(blenddemo PRIVATE BLEND_VERSION="${PROJECT_VERSION}"
                                             BLEND_APP_ID="${BLEND_APP_ID}")
