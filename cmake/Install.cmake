# `cmake --install BUILD --prefix DIR`: the game and its command line in DIR/bin, their
# resources (fonts included) in DIR/share/tessaroon/resources, and the desktop entry with its
# icon where desktops look for them. The prefix may be moved as a whole afterwards.
install(TARGETS tessaroon tessaroon-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/ DESTINATION ${TESS_INSTALL_RESOURCES_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/apps/tessaroon/tessaroon.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tessaroon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
