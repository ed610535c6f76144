# platform/simd_runtime.cpp decides the vector target with the rules of one
# Highway release: another release may add targets or change what they need,
# and a copy that chooses a target the processor lacks crashes. So the build
# takes that release only.
#   include(cmake/highway_version.cmake); blend_check_highway_version(${hwy_VERSION})
# or, to try a version: cmake -Dhwy_VERSION=X.Y.Z -P cmake/highway_version.cmake
set(BLEND_HIGHWAY_RULES_VERSION 1.0.3)

function(blend_check_highway_version found)
  if(found STREQUAL "")
    set(found "of no stated version")
  endif()
  if(NOT found VERSION_EQUAL BLEND_HIGHWAY_RULES_VERSION)
    message(FATAL_ERROR
      "Highway ${found} found, but platform/simd_runtime.cpp copies the run-time target "
      "choice of Highway ${BLEND_HIGHWAY_RULES_VERSION} (Debian 12's libhwy-dev). Build against "
      "${BLEND_HIGHWAY_RULES_VERSION}, or compare the new release's target detection with that "
      "file, bring it up to date and change BLEND_HIGHWAY_RULES_VERSION in "
      "cmake/highway_version.cmake.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  blend_check_highway_version("${hwy_VERSION}")
endif()
