# tess_library(<target> <dir> [DEPS ...] [PRIVATE_LIBS ...] [EXCLUDE <subfolder>...])
#   One static library from every .cpp under <dir> that is not a test (*_test.cpp), leaving
#   out the subfolders named in EXCLUDE (each a layer of its own).
# tess_tests(<target> <dir> [DEPS ...] [EXCLUDE <subfolder>...] [ON_DISPLAY <folder> <filter>])
#   One GoogleTest program per folder holding *_test.cpp files under <dir>, named
#   <target>_<folder>_tests (<target>_tests for tests directly in <dir>), registered with
#   ctest. A program links DEPS only, so a layer's tests fail to link on a call upwards.
#   The tests of <folder> that the gtest filter names need a display: they run together as
#   one ctest test, <program>_on_display, on a virtual display of their own.
function(tess_sources out dir pattern)
  cmake_parse_arguments(M "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/${pattern})
  foreach(sub ${M_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(tess_library target dir)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_LIBS;EXCLUDE" ${ARGN})
  tess_sources(srcs ${dir} "*.cpp" EXCLUDE ${M_EXCLUDE})
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC tess_options ${M_DEPS} PRIVATE ${M_PRIVATE_LIBS})
endfunction()

function(tess_tests prefix dir)
  cmake_parse_arguments(M "" "" "DEPS;EXCLUDE;ON_DISPLAY" ${ARGN})
  set(display_folder "")
  if(M_ON_DISPLAY)
    list(GET M_ON_DISPLAY 0 display_folder)
    list(GET M_ON_DISPLAY 1 display_filter)
  endif()
  tess_sources(tests ${dir} "*_test.cpp" EXCLUDE ${M_EXCLUDE})
  set(folders "")
  foreach(t ${tests})
    file(RELATIVE_PATH rel ${dir} ${t})
    string(REGEX MATCH "^[^/]+" top ${rel})
    # Tests directly in <dir> go under "." (an empty list element would be dropped).
    if(top STREQUAL rel)
      set(top ".")
    endif()
    list(APPEND folders "${top}")
    list(APPEND files_${top} ${t})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(f IN LISTS folders)
    if(f STREQUAL ".")
      set(exe ${prefix}_tests)
    else()
      set(exe ${prefix}_${f}_tests)
    endif()
    add_executable(${exe} ${files_${f}})
    target_link_libraries(${exe} PRIVATE ${M_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE TESS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set(filter "")
    if(NOT display_folder STREQUAL "" AND f STREQUAL display_folder)
      set(filter TEST_FILTER "-${display_filter}")
      add_test(NAME ${exe}_on_display
               COMMAND ${PROJECT_SOURCE_DIR}/tests/run_on_display.sh $<TARGET_FILE:${exe}>
                       --gtest_filter=${display_filter})
      set_tests_properties(${exe}_on_display PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK display)
    endif()
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 ${filter}
                         PROPERTIES ENVIRONMENT "TESS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()
