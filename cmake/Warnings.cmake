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
# ThreadSanitizer, for the threads the game runs (the network worker): the `tsan` preset.
option(TESS_TSAN "Build with ThreadSanitizer (not together with TESS_SANITIZE)" OFF)
if(TESS_TSAN)
  if(TESS_SANITIZE)
    message(FATAL_ERROR "TESS_TSAN and TESS_SANITIZE exclude each other")
  endif()
  target_compile_options(tess_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tess_options INTERFACE -fsanitize=thread)
endif()
# clang-tidy over the project's own sources while they compile, with the checks of
# .clang-tidy (bugprone, performance): `-DTESS_CLANG_TIDY=ON`, or the `tidy` preset.
option(TESS_CLANG_TIDY "Run clang-tidy on every source file as it compiles" OFF)
if(TESS_CLANG_TIDY)
  find_program(TESS_CLANG_TIDY_EXE NAMES clang-tidy clang-tidy-14 REQUIRED)
  # The compile flags may be g++'s; clang-tidy passes over warning options it does not know.
  set(CMAKE_CXX_CLANG_TIDY ${TESS_CLANG_TIDY_EXE} --extra-arg=-Wno-unknown-warning-option)
endif()
# The fuzz build instruments every library for libFuzzer's coverage, not only the harnesses:
# the code a harness calls is the code under test.
if(TESS_LIBFUZZER)
  target_compile_options(tess_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_compile_definitions(tess_options INTERFACE TESS_PLATFORM_TYPE_${TESS_PLATFORM_TYPE}=1
                           TESS_PLATFORM_TYPE_NAME="${TESS_PLATFORM_TYPE}")
