# The runtime a self-contained show program carries (see scripts/gather-runtime.sh): gathered
# from the player this build made and the libraries and plug-ins installed on the build
# machine, then packed by velmix-pack-runtime into bin/velmix-runtime.pack, which the show
# program builder puts behind the launcher.
option(VELMIX_RUNTIME_WMA "Let self-contained show programs play WMA (adds FFmpeg's libraries)" OFF)

set(VELMIX_RUNTIME_PACK_LEVEL 19 CACHE STRING
    "zstd level of the packed runtime (19: smallest show programs; 3: packs in seconds)")
set(VELMIX_RUNTIME_TREE ${CMAKE_BINARY_DIR}/runtime)
set(VELMIX_RUNTIME_PACK ${CMAKE_BINARY_DIR}/bin/velmix-runtime.pack)
set(gather_options)
if(NOT VELMIX_RUNTIME_WMA)
  list(APPEND gather_options --no-wma)
endif()
add_custom_command(
  OUTPUT ${VELMIX_RUNTIME_TREE}/launch.env
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/gather-runtime.sh
          --player $<TARGET_FILE:standalone> --out ${VELMIX_RUNTIME_TREE}
          --qt-plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}
          --magick-config ${PROJECT_SOURCE_DIR}/data/magick/type.mgk
          --report ${CMAKE_BINARY_DIR}/runtime-files.txt ${gather_options}
  DEPENDS standalone ${PROJECT_SOURCE_DIR}/scripts/gather-runtime.sh ${PROJECT_SOURCE_DIR}/data/magick/type.mgk
  COMMENT "Gathering the show program's runtime"
  VERBATIM)
add_custom_command(
  OUTPUT ${VELMIX_RUNTIME_PACK}
  COMMAND velmix-pack-runtime --level=${VELMIX_RUNTIME_PACK_LEVEL} ${VELMIX_RUNTIME_TREE}
          ${VELMIX_RUNTIME_PACK}
  DEPENDS velmix-pack-runtime ${VELMIX_RUNTIME_TREE}/launch.env
  COMMENT "Packing the show program's runtime"
  VERBATIM)
add_custom_target(standalone_runtime ALL DEPENDS ${VELMIX_RUNTIME_PACK})
add_dependencies(standalone_runtime velmix-launcher)
install(FILES ${VELMIX_RUNTIME_PACK} DESTINATION lib/velmix)
