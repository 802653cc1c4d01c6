# What `cmake --install` puts in place and what CPack packs: the two programs, and on Linux their
# manual pages, the desktop entry, the icon themes' pictures of the program's icon, MAINICON, and
# the copyright file and changelog where Debian keeps them, in two .deb packages: `vorlith`, the
# window (component `window`, which needs Qt), and `vorlith-dump`, the companion (component
# `dump`, which needs nothing of Qt, for machines without a desktop).

set(VORLITH_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# vorlith-dump installs itself (tools/vorlith-dump).
if(TARGET vorlith)
  install(TARGETS vorlith RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
endif()

if(WIN32)
  # The Windows program carries its icon as a resource; there is nothing else to install.
  return()
endif()

# Manual pages and the changelog are installed compressed, as Debian wants them; -n leaves the
# time and name out, so that the same text gives the same bytes.
find_program(VORLITH_GZIP gzip REQUIRED)
set(VORLITH_COMPRESSED)
foreach(source docs/man/vorlith.1 docs/man/vorlith-dump.1 data/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
                     COMMAND ${VORLITH_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${compressed}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND VORLITH_COMPRESSED ${compressed})
endforeach()
add_custom_target(vorlith_compressed_docs ALL DEPENDS ${VORLITH_COMPRESSED})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/vorlith-dump.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT dump)
# Each package carries the copyright file and changelog in its own folder, as Debian wants.
set(VORLITH_PACKAGES dump vorlith-dump)
if(TARGET vorlith)
  list(APPEND VORLITH_PACKAGES window vorlith)
endif()
while(VORLITH_PACKAGES)
  list(POP_FRONT VORLITH_PACKAGES component package)
  install(FILES ${VORLITH_DATA_DIR}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/compressed/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endwhile()

if(TARGET vorlith)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/vorlith.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
  install(FILES ${VORLITH_DATA_DIR}/vorlith.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  foreach(size 16 32 48 256)
    install(FILES ${VORLITH_DATA_DIR}/icons/vorlith-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME vorlith.png COMPONENT window)
  endforeach()
  install(FILES ${VORLITH_DATA_DIR}/icons/vorlith.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT window)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlith)
set(CPACK_PACKAGE_CONTACT "Vorlith developers <vorlith@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL dump)
if(TARGET vorlith)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME vorlith)
set(CPACK_DEBIAN_DUMP_PACKAGE_NAME vorlith-dump)
# The synopsis of both is the package summary.
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "Vorlith opens a Windows executable or library as data, without running it,
lists the names of the forms stored in it and shows a form as readable text
in a desktop window, or draws it. The command-line companion is in the
package vorlith-dump.")
set(CPACK_DEBIAN_DUMP_DESCRIPTION
    "vorlith-dump opens Windows executables and libraries as data, without running
them, and lists the names of the forms stored in them, writes their form text,
extracts every form to a file of its own or describes them as JSON. It needs
no desktop, for corpus scans on servers.")
# dpkg-shlibdeps names the packages of the libraries that each program links, with their
# versions: Debian's Qt 6 packages for the window, the C and C++ run-time libraries for both.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The window draws the classic Windows faces of a form with faces of the same metrics: Wine's
# own (MS Sans Serif, Tahoma) and Liberation's (Arial, Times New Roman, Courier New). dpkg-shlibdeps
# adds the libraries' packages to these.
set(VORLITH_FONT_PACKAGES "fonts-wine, fonts-liberation2")
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "${VORLITH_FONT_PACKAGES}")

include(CPack)
