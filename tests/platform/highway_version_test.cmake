# Configures the project against a Highway package that says it is another
# release: the configure must stop, naming the release our target choice
# copies, before anything is built.
#   cmake -DSOURCE=DIR -DWORK=DIR -P highway_version_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/hwy)
file(WRITE ${WORK}/hwy/hwy-config.cmake "add_library(hwy::hwy INTERFACE IMPORTED)\n")
file(WRITE ${WORK}/hwy/hwy-config-version.cmake
  "set(PACKAGE_VERSION 1.0.4)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -Dhwy_DIR=${WORK}/hwy
          -DBLEND_TESTS=OFF -DBLEND_BENCH=OFF -DBLEND_SOUND=OFF
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK})
string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "configured against Highway 1.0.4:\n${out}${err}")
endif()
if(NOT said MATCHES "Highway 1\\.0\\.4 found, but platform/simd_runtime\\.cpp copies the run-time target choice of Highway 1\\.0\\.3")
  message(FATAL_ERROR "refused, but not for Highway's version:\n${out}${err}")
endif()
