# `make install` (cmake --install): the program, the song library with its version and public
# headers, the window and device libraries it needs (private, in lib/zelmora), the resources
# with the help file and the instrument list (share/zelmora, where the installed program looks
# for them), the manual page, the desktop entry and the icons. DESTDIR and
# CMAKE_INSTALL_PREFIX (or --prefix) are honoured; every path the installed files hold is
# relative to their own place, so an installed tree can be moved or staged.
set(zelmora_private_libdir ${CMAKE_INSTALL_LIBDIR}/zelmora)

# The library's file name carries its version: libsongcore.so.0.1, with the links
# libsongcore.so.0 (the run-time name) and libsongcore.so (for linking).
set_target_properties(songcore PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

# Run paths relative to the installed files ($ORIGIN): the program finds the libraries in
# ../lib and ../lib/zelmora, the song library its private neighbours in ./zelmora.
file(RELATIVE_PATH zelmora_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
set_target_properties(zelmora PROPERTIES
  INSTALL_RPATH "$ORIGIN/${zelmora_bin_to_lib};$ORIGIN/${zelmora_bin_to_lib}/zelmora")
set_target_properties(songcore PROPERTIES INSTALL_RPATH "$ORIGIN/zelmora")
set_target_properties(platform_core platform_mm platform_ui PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS zelmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS songcore LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS platform_core platform_mm platform_ui LIBRARY DESTINATION ${zelmora_private_libdir})
# The module of ALSA and JACK ports, loaded from beside libzelmora-mm.
install(TARGETS platform_mm_rtmidi LIBRARY DESTINATION ${zelmora_private_libdir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/songcore/include/songcore DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The resource folder as the program reads it (the resource table, templates, menus, pictures,
# zelmora.hlp, zelmora.txt, the demo song); the desktop entry and icons go elsewhere.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zelmora
        PATTERN desktop EXCLUDE)

install(FILES ${PROJECT_SOURCE_DIR}/doc/zelmora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/zelmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Icons in the hicolor theme: the drawing itself, and pictures of it at the usual sizes (made
# from it by the target zelmora_icons and kept in resources/desktop/png).
set(ZELMORA_ICON_SIZES 16 32 48 64 128 256)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/zelmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${ZELMORA_ICON_SIZES})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/png/zelmora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zelmora.png)
endforeach()

# Draws the icon's pictures again from the SVG (after a change of the drawing); needs
# rsvg-convert (package librsvg2-bin, installed by scripts/install-deps.sh).
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(zelmora_icon_commands)
  foreach(size ${ZELMORA_ICON_SIZES})
    list(APPEND zelmora_icon_commands COMMAND ${RSVG_CONVERT} -w ${size} -h ${size}
         ${PROJECT_SOURCE_DIR}/resources/desktop/zelmora.svg -o ${PROJECT_SOURCE_DIR}/resources/desktop/png/zelmora-${size}.png)
  endforeach()
  add_custom_target(zelmora_icons ${zelmora_icon_commands} COMMENT "Drawing the icon's pictures of resources/desktop/png")
endif()
