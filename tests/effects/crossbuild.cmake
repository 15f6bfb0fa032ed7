# The digest program built natively (effects_digests), for WebAssembly (${wasm_module}, run by
# ${VELMIX_NODE}) and for Windows (${windows_program}, run by ${VELMIX_WINE}) from the pixel
# library's sources, with its flags. Included by the tests and the benchmarks; the targets are
# made once.
set(digest_dir ${PROJECT_SOURCE_DIR}/tests/effects)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/effects-cross)
set(wasm_module ${CMAKE_BINARY_DIR}/effects-cross/effects_digests.wasm)
set(windows_program ${CMAKE_BINARY_DIR}/effects-cross/effects_digests.exe)
find_program(VELMIX_NODE NAMES node nodejs)
find_program(VELMIX_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(TARGET effects_digests)
  return()
endif()
add_executable(effects_digests ${digest_dir}/digests_main.cpp)
target_link_libraries(effects_digests PRIVATE effects)
target_include_directories(effects_digests PRIVATE ${digest_dir})
set(digest_headers ${digest_dir}/digestcases.h ${digest_dir}/digestline.h ${digest_dir}/digestmotion.h
  ${digest_dir}/digestrun.h)
file(GLOB effects_headers ${PROJECT_SOURCE_DIR}/effects/*.h)
set(cross_flags -std=c++20 ${VELMIX_EFFECTS_FLAGS} -Wall -Wextra -Wpedantic -Werror
  -I${PROJECT_SOURCE_DIR} -I${digest_dir})

find_program(VELMIX_WASM_CLANG NAMES clang-14 clang)
find_program(VELMIX_WASM_LD NAMES wasm-ld-14 wasm-ld)
# With 128-bit SIMD (every current browser has it) the pixel loops vectorise as they do natively.
if(VELMIX_WASM_CLANG AND VELMIX_WASM_LD)
  add_custom_command(OUTPUT ${wasm_module}
    COMMAND ${VELMIX_WASM_CLANG} --target=wasm32 -ffreestanding -nostdlib -fno-rtti -mbulk-memory -msimd128
      ${cross_flags} -Wl,--no-entry -Wl,--strip-all -o ${wasm_module}
      ${VELMIX_EFFECTS_SOURCES} ${VELMIX_EFFECTS_WASM_RUNTIME} ${digest_dir}/digests_wasm.cpp
    DEPENDS ${VELMIX_EFFECTS_SOURCES} ${VELMIX_EFFECTS_WASM_RUNTIME} ${effects_headers}
      ${digest_headers} ${digest_dir}/digests_wasm.cpp
    COMMENT "Building the digest program for WebAssembly" VERBATIM)
  add_custom_target(effects_digests_wasm ALL DEPENDS ${wasm_module})
else()
  message(WARNING "clang or wasm-ld not found: the WebAssembly digest test will fail")
endif()

find_program(VELMIX_MINGW_CXX x86_64-w64-mingw32-g++)
if(VELMIX_MINGW_CXX)
  add_custom_command(OUTPUT ${windows_program}
    COMMAND ${VELMIX_MINGW_CXX} ${cross_flags} -static -s -o ${windows_program}
      ${VELMIX_EFFECTS_SOURCES} ${digest_dir}/digests_main.cpp
    DEPENDS ${VELMIX_EFFECTS_SOURCES} ${effects_headers} ${digest_headers}
      ${digest_dir}/digests_main.cpp
    COMMENT "Building the digest program for Windows" VERBATIM)
  add_custom_target(effects_digests_windows ALL DEPENDS ${windows_program})
else()
  message(WARNING "x86_64-w64-mingw32-g++ not found: the Windows digest test will fail")
endif()

