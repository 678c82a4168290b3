# What `cmake --install` puts where, the `uninstall` target that takes exactly
# that away again, and the Debian package (cpack -G DEB, or `make deb`).
include(GNUInstallDirs)

set(MD_APP_ID org.marrowdeep.Marrowdeep)
set(MD_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(MD_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
file(MAKE_DIRECTORY ${MD_RELEASE_DIR})

# The manual page is written from the executable's own --help text.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MD_MANPAGE ${MD_RELEASE_DIR}/marrowdeep.6)
add_custom_command(
  OUTPUT ${MD_MANPAGE} ${MD_MANPAGE}.gz
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/release/manpage.py --exe $<TARGET_FILE:marrowdeep>
          --version ${PROJECT_VERSION} --out ${MD_MANPAGE}
  COMMAND gzip -9nkf ${MD_MANPAGE}
  DEPENDS marrowdeep ${CMAKE_SOURCE_DIR}/tools/release/manpage.py
  COMMENT "Writing the manual page from --help"
  VERBATIM)
add_custom_target(md_manpage ALL DEPENDS ${MD_MANPAGE} ${MD_MANPAGE}.gz)

# The package's change log, compressed as Debian keeps it.
set(MD_CHANGELOG ${MD_RELEASE_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${MD_CHANGELOG}
  COMMAND sh -c "gzip -9n < '${MD_DIST_DIR}/changelog' > '${MD_CHANGELOG}'"
  DEPENDS ${MD_DIST_DIR}/changelog
  COMMENT "Compressing the change log"
  VERBATIM)
add_custom_target(md_changelog ALL DEPENDS ${MD_CHANGELOG})

configure_file(${MD_DIST_DIR}/${MD_APP_ID}.metainfo.xml ${MD_RELEASE_DIR}/${MD_APP_ID}.metainfo.xml @ONLY)

# The folders an install may create, deepest first; the ones missing before
# the install are noted beside the manifest so that uninstall removes them too
# (not for the package, whose staging folder is the package's own).
set(MD_INSTALL_DIRS
    ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_MANDIR} ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
    ${CMAKE_INSTALL_DATAROOTDIR}/applications)
foreach(size IN LISTS MD_ICON_SIZES)
  list(APPEND MD_INSTALL_DIRS ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
       ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size})
endforeach()
list(APPEND MD_INSTALL_DIRS ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor ${CMAKE_INSTALL_DATAROOTDIR}/icons
     ${CMAKE_INSTALL_DATAROOTDIR}/doc ${CMAKE_INSTALL_DATAROOTDIR} ${CMAKE_INSTALL_BINDIR} .)
set(MD_CREATED_DIRS_FILE ${CMAKE_BINARY_DIR}/install_created_dirs.txt)
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  string(FIND \"\${root}\" \"${CMAKE_BINARY_DIR}/_CPack_Packages/\" staging)
  if(NOT staging EQUAL 0)
    set(created)
    if(EXISTS \"${MD_CREATED_DIRS_FILE}\")
      file(STRINGS \"${MD_CREATED_DIRS_FILE}\" created)
    endif()
    foreach(dir ${MD_INSTALL_DIRS})
      if(dir STREQUAL \".\")
        set(dir \"\${root}\")
      elseif(NOT IS_ABSOLUTE \"\${dir}\")
        set(dir \"\${root}/\${dir}\")
      endif()
      list(FIND created \"\${dir}\" known)
      if(NOT EXISTS \"\${dir}\" AND known EQUAL -1)
        list(APPEND created \"\${dir}\")
      endif()
    endforeach()
    list(JOIN created \"\\n\" text)
    file(WRITE \"${MD_CREATED_DIRS_FILE}\" \"\${text}\\n\")
  endif()")

# Debian keeps games in /usr/games: the package puts the executable there, an
# install anywhere else in bin/.
install(CODE "
  string(FIND \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" \"${CMAKE_BINARY_DIR}/_CPack_Packages/\" staging)
  if(staging EQUAL 0)
    set(MD_EXE_DIR games)
  else()
    set(MD_EXE_DIR ${CMAKE_INSTALL_BINDIR})
  endif()")
install(TARGETS marrowdeep RUNTIME DESTINATION \${MD_EXE_DIR})
install(FILES ${MD_DIST_DIR}/${MD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${MD_RELEASE_DIR}/${MD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size IN LISTS MD_ICON_SIZES)
  install(FILES ${MD_ICON_DIR}/${size}x${size}/marrowdeep.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${MD_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CREDITS ${MD_DIST_DIR}/copyright ${MD_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Removes every file of the last install's manifest, then the folders that
# install created when they are empty again.
configure_file(${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake.in ${CMAKE_BINARY_DIR}/cmake_uninstall.cmake @ONLY)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/cmake_uninstall.cmake VERBATIM)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrowdeep)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Marrowdeep developers")
set(CPACK_PACKAGE_CONTACT "The Marrowdeep developers <marrowdeep@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "idle dungeon-crawler with a party of heroes")
set(CPACK_PACKAGE_DESCRIPTION
    "A party of up to four heroes walks, fights, loots and takes the stairs by
itself through generated dungeon floors. You tap enemies to hurt them and
hurt heroes to heal them, unlock deeper dungeons, and reset for stronger runs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable links, as dpkg-shlibdeps finds them; without it
# (no dpkg-dev) the list is written out here.
find_program(MD_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MD_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), libpugixml1v5 (>= 1.6), libsdl2-2.0-0 (>= 2.0.18), libsdl2-image-2.0-0 (>= 2.0.5), libsdl2-mixer-2.0-0 (>= 2.6.0)")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
