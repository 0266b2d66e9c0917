# What `cmake --install` puts where, and the Debian package made from it (`cpack -G DEB`).
# The programs carry their data compiled in; the installed resources are the same files for
# people and other programs to read.
include(GNUInstallDirs)

set(BRENMAR_APP_ID "org.brenmar.Brenmar")
set(_desktop "${CMAKE_SOURCE_DIR}/resources/desktop")
set(_generated "${CMAKE_BINARY_DIR}/install")

install(TARGETS brenmar brenmar-cli brenmar-instrument RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/resources/"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/brenmar/resources"
        PATTERN "desktop" EXCLUDE)

# Desktop entry, AppStream metainfo and icon.
install(FILES "${_desktop}/${BRENMAR_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${_desktop}/${BRENMAR_APP_ID}.metainfo.xml" "${_generated}/${BRENMAR_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${_generated}/${BRENMAR_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${_desktop}/${BRENMAR_APP_ID}.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The PNG sizes are drawn from the SVG at build time, so the picture exists once.
find_program(BRENMAR_RSVG rsvg-convert)
if(BRENMAR_RSVG)
  set(_pngs "")
  foreach(_size 16 24 32 48 64 128 256)
    set(_png "${_generated}/icons/${_size}/${BRENMAR_APP_ID}.png")
    add_custom_command(OUTPUT "${_png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${_generated}/icons/${_size}"
      COMMAND "${BRENMAR_RSVG}" -w ${_size} -h ${_size} -o "${_png}" "${_desktop}/${BRENMAR_APP_ID}.svg"
      DEPENDS "${_desktop}/${BRENMAR_APP_ID}.svg"
      COMMENT "Drawing the ${_size} px icon")
    list(APPEND _pngs "${_png}")
    install(FILES "${_png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps")
  endforeach()
  add_custom_target(brenmar_icons ALL DEPENDS ${_pngs})
else()
  message(WARNING "rsvg-convert not found: only the scalable icon is installed (Debian package librsvg2-bin)")
endif()

# Man pages, with the version filled in.
foreach(_page brenmar brenmar-cli brenmar-instrument)
  configure_file("${CMAKE_SOURCE_DIR}/docs/man/${_page}.1" "${_generated}/man/${_page}.1" @ONLY)
  install(FILES "${_generated}/man/${_page}.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endforeach()

# cpack -G DEB
set(CPACK_PACKAGE_NAME "brenmar")
set(CPACK_PACKAGE_VENDOR "Brenmar")
set(CPACK_PACKAGE_CONTACT "Brenmar developers <brenmar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor and librarian for the XV-5080 synthesizer module")
set(CPACK_PACKAGE_DESCRIPTION
    "Fetches the instrument's memory over MIDI, edits every parameter with each edit sent at once, keeps libraries, and backs up and restores the whole instrument.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "brenmar")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "jackd2")
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
