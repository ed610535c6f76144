# The multimedia commands: wave files read with libsndfile, played on ALSA.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)

target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mci.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mci_error_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mci_wave_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mci_wave_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_output_alsa.cpp
)
target_link_libraries(platform PRIVATE PkgConfig::SNDFILE PkgConfig::ALSA)
