# Packaged fonts: copied at build time from the system's font packages into
# ${CMAKE_BINARY_DIR}/resources/fonts, with each package's licence. The game looks there
# (beside its bin/ folder). A font that is not installed is reported here and skipped; the
# game then falls back along its font chain at run time.
set(TESS_FONT_DIR ${CMAKE_BINARY_DIR}/resources/fonts)

# name in resources/fonts | source file
set(tess_font_files
  "DejaVuSans.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "DejaVuSans-Bold.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  "NotoSansCJK-Regular.ttc|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
  "LICENSE-fonts-dejavu-core.txt|/usr/share/doc/fonts-dejavu-core/copyright"
  "LICENSE-fonts-noto-cjk.txt|/usr/share/doc/fonts-noto-cjk/copyright")

set(tess_font_outputs "")
foreach(entry ${tess_font_files})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 dest)
  list(GET parts 1 src)
  if(NOT EXISTS "${src}")
    message(WARNING "Font file ${src} is missing (install fonts-dejavu-core and fonts-noto-cjk); "
                    "the game will fall back to other fonts")
    continue()
  endif()
  add_custom_command(OUTPUT ${TESS_FONT_DIR}/${dest}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_FONT_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${TESS_FONT_DIR}/${dest}
    DEPENDS ${src}
    COMMENT "Packaging ${dest}"
    VERBATIM)
  list(APPEND tess_font_outputs ${TESS_FONT_DIR}/${dest})
endforeach()
add_custom_target(tess_fonts ALL DEPENDS ${tess_font_outputs})

# Everything that links the engine may draw text, so the fonts come with the engine. The
# engine target is made later in the configure step, hence the deferred call.
function(tess_fonts_attach)
  if(TARGET tess_engine)
    add_dependencies(tess_engine tess_fonts)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tess_fonts_attach)
