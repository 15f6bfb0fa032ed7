# Run by `cmake --install`: packs the sample project naming its pictures and music where they are
# installed. VELMIX_CLI, VELMIX_SAMPLE_SOURCE and VELMIX_SAMPLE_WORK are set by the caller.
set(sample_dir "${CMAKE_INSTALL_PREFIX}/share/velmix/sample")
file(READ "${VELMIX_SAMPLE_SOURCE}" json)
string(REPLACE "@SAMPLE_DIR@" "${sample_dir}" json "${json}")
file(WRITE "${VELMIX_SAMPLE_WORK}" "${json}")
set(target "$ENV{DESTDIR}${sample_dir}/sample.vlx")
message(STATUS "Installing: ${target}")
execute_process(COMMAND "${VELMIX_CLI}" pack "${VELMIX_SAMPLE_WORK}" "${target}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Packing the sample project failed")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
