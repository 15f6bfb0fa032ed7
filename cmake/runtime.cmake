# The runtime a self-contained show program carries (see scripts/gather-runtime.sh): gathered
# from the player this build made and the libraries and plug-ins installed on the build
# machine, then packed by velmix-pack-runtime into bin/velmix-runtime.pack, which the show
# program builder puts behind the launcher.
# With VELMIX_RUNTIME_WMA a second runtime that also plays WMA is made beside it
# (bin/velmix-runtime-wma.pack, about 100 MB against 40): the builder puts it only into shows
# whose music is WMA. The Debian package builds it; everyday builds leave it out.
option(VELMIX_RUNTIME_WMA "Also make the runtime that plays WMA (adds FFmpeg's libraries)" OFF)

set(VELMIX_RUNTIME_PACK_LEVEL 19 CACHE STRING
    "zstd level of the packed runtime (19: smallest show programs; 3: packs in seconds)")
set(VELMIX_RUNTIME_TREE ${CMAKE_BINARY_DIR}/runtime)
set(VELMIX_RUNTIME_PACK ${CMAKE_BINARY_DIR}/bin/velmix-runtime.pack)

# velmix_runtime(TREE PACK [gather options...]): gathers TREE and packs it into PACK.
function(velmix_runtime tree pack)
  add_custom_command(
    OUTPUT ${tree}/launch.env
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/gather-runtime.sh
            --player $<TARGET_FILE:standalone> --out ${tree}
            --qt-plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}
            --magick-config ${PROJECT_SOURCE_DIR}/data/magick/type.mgk
            --report ${tree}-files.txt ${ARGN}
    DEPENDS standalone ${PROJECT_SOURCE_DIR}/scripts/gather-runtime.sh
            ${PROJECT_SOURCE_DIR}/data/magick/type.mgk
    COMMENT "Gathering the show program's runtime into ${tree}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${pack}
    COMMAND velmix-pack-runtime --level=${VELMIX_RUNTIME_PACK_LEVEL} ${tree} ${pack}
    DEPENDS velmix-pack-runtime ${tree}/launch.env
    COMMENT "Packing the show program's runtime into ${pack}"
    VERBATIM)
  install(FILES ${pack} DESTINATION lib/velmix)
endfunction()

velmix_runtime(${VELMIX_RUNTIME_TREE} ${VELMIX_RUNTIME_PACK} --no-wma)
set(runtime_packs ${VELMIX_RUNTIME_PACK})
if(VELMIX_RUNTIME_WMA)
  velmix_runtime(${CMAKE_BINARY_DIR}/runtime-wma ${CMAKE_BINARY_DIR}/bin/velmix-runtime-wma.pack)
  list(APPEND runtime_packs ${CMAKE_BINARY_DIR}/bin/velmix-runtime-wma.pack)
endif()
add_custom_target(standalone_runtime ALL DEPENDS ${runtime_packs})
add_dependencies(standalone_runtime velmix-launcher)
