# cmake -DCHANGELOG=debian/changelog -DVERSION=x.y.z -P changelog_version.cmake
file(STRINGS ${CHANGELOG} first LIMIT_COUNT 1)
if(NOT first MATCHES "^blenddemo \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog does not start with a blenddemo entry: ${first}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog is at ${CMAKE_MATCH_1}, the project at ${VERSION}: add an entry")
endif()
