# The assets folder of the build: the committed content of assets/, the fonts from Debian's
# packages, and whatever the content tools generate (they add their own steps to pennaquil_assets).
file(GLOB_RECURSE PENNAQUIL_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(PENNAQUIL_ASSETS_STAMP ${CMAKE_BINARY_DIR}/assets.stamp)
add_custom_command(
  OUTPUT ${PENNAQUIL_ASSETS_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PENNAQUIL_ASSETS_DIR}/Fonts ${CMAKE_SOURCE_DIR}/assets
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${PENNAQUIL_ASSETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ${PENNAQUIL_ASSETS_DIR}/Fonts/Default.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ${PENNAQUIL_ASSETS_DIR}/Fonts/DefaultBold.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf ${PENNAQUIL_ASSETS_DIR}/Fonts/JP.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/truetype/nanum/NanumGothic.ttf ${PENNAQUIL_ASSETS_DIR}/Fonts/KO.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf ${PENNAQUIL_ASSETS_DIR}/Fonts/Icons.ttf
  COMMAND ${CMAKE_COMMAND} -E touch ${PENNAQUIL_ASSETS_STAMP}
  DEPENDS ${PENNAQUIL_ASSET_FILES}
  COMMENT "Copying assets and fonts"
  VERBATIM)
add_custom_target(pennaquil_assets ALL DEPENDS ${PENNAQUIL_ASSETS_STAMP})
