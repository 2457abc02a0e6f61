# The packaged resources live beside the programs, found from the program's own folder:
#   build tree:  ${CMAKE_BINARY_DIR}/bin/<program>  ->  ${CMAKE_BINARY_DIR}/resources
#   installed:   <prefix>/bin/<program>             ->  <prefix>/share/tessaroon/resources
# resources/ of the source tree is copied into the build tree here; Fonts.cmake adds the fonts
# to the same folder. No program looks into the source tree (tests know it on their own).
include(GNUInstallDirs)
set(TESS_INSTALL_RESOURCES_DIR ${CMAKE_INSTALL_DATADIR}/tessaroon/resources)
# The installed folder as seen from the installed programs' folder, for the engine's lookup.
file(RELATIVE_PATH TESS_RESOURCES_FROM_BIN /root/${CMAKE_INSTALL_BINDIR} /root/${TESS_INSTALL_RESOURCES_DIR})

file(GLOB_RECURSE tess_resource_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
set(tess_resources_stamp ${CMAKE_BINARY_DIR}/resources.stamp)
add_custom_command(OUTPUT ${tess_resources_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/resources
  COMMAND ${CMAKE_COMMAND} -E touch ${tess_resources_stamp}
  DEPENDS ${tess_resource_files}
  COMMENT "Copying the packaged resources into the build tree"
  VERBATIM)
add_custom_target(tess_resources ALL DEPENDS ${tess_resources_stamp})

# Every program and test that links the engine reads resources at run time.
function(tess_resources_attach)
  if(TARGET tess_engine)
    add_dependencies(tess_engine tess_resources)
    target_compile_definitions(tess_engine PRIVATE TESS_RESOURCES_FROM_BIN="${TESS_RESOURCES_FROM_BIN}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tess_resources_attach)
