# own_headers(TARGET): the headers of TARGET's folder, named from the
# repository root as everywhere ("compositing/channel_blend.h"), on an
# include path that shows that folder alone. A library hands it on to what
# links it; a program keeps it for itself. So a target sees another
# folder's headers only by linking that folder's library, and a missing
# link stops the compile instead of resolving through a shared root.
set(OWN_HEADERS_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(own_headers target)
  file(RELATIVE_PATH folder ${OWN_HEADERS_SOURCE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/own_headers/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
