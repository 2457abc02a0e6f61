# Warnings and sanitizers apply to the project's own targets through this interface target.
add_library(tess_options INTERFACE)
# clang has no -Wshadow=local (its -Wshadow also reports members and globals).
target_compile_options(tess_options INTERFACE -Wall -Wextra -Wpedantic
                       $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                       -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
                       -Wno-missing-field-initializers)
# g++ 12 reports false -Wrestrict overlaps inside std::string at -O2 and above (fixed in 13).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tess_options INTERFACE -Wno-restrict)
endif()
if(TESS_WERROR)
  target_compile_options(tess_options INTERFACE -Werror)
endif()
if(TESS_SANITIZE)
  target_compile_options(tess_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(tess_options INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz build instruments every library for libFuzzer's coverage, not only the harnesses:
# the code a harness calls is the code under test.
if(TESS_LIBFUZZER)
  target_compile_options(tess_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_compile_definitions(tess_options INTERFACE TESS_PLATFORM_TYPE_${TESS_PLATFORM_TYPE}=1
                           TESS_PLATFORM_TYPE_NAME="${TESS_PLATFORM_TYPE}")
