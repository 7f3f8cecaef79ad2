# What is packed for users. On Linux: the man page, the licence and, for the
# Debian package, its own documents and CPack's DEB generator. On Windows:
# the NSIS installer and the portable zip (target windows_packages).
# `make package` runs both builds (packaging/build.sh).

# Every date and file time that ends up in a package is that of
# SOURCE_DATE_EPOCH, the time of the last commit unless the caller sets it,
# so that two builds of one commit give the same bytes. string(TIMESTAMP)
# reads the variable from the environment.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C ${CMAKE_CURRENT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE last_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_result ERROR_QUIET)
  if(git_result EQUAL 0 AND last_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${last_commit_time})
  endif()
endif()
string(TIMESTAMP TRESSIK_SOURCE_DATE_EPOCH "%s" UTC)
string(TIMESTAMP TRESSIK_RELEASE_DATE "%Y-%m-%d" UTC)

set(TRESSIK_SUMMARY "list the file extensions among files and folders")
set(TRESSIK_PACKAGE_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/package)

if(WIN32)
  # The texts travel with CRLF line ends, which every Windows editor shows.
  configure_file(LICENSE ${TRESSIK_PACKAGE_FOLDER}/LICENSE.txt NEWLINE_STYLE WIN32)
  configure_file(packaging/README-windows.txt.in ${TRESSIK_PACKAGE_FOLDER}/README.txt
                 @ONLY NEWLINE_STYLE WIN32)

  # The uninstaller is a program of its own, which the installer carries.
  set(uninstaller ${TRESSIK_PACKAGE_FOLDER}/Uninstall.exe)
  add_custom_command(OUTPUT ${uninstaller}
    COMMAND makensis -V2 -NOCD -INPUTCHARSET UTF8
            -DVERSION=${PROJECT_VERSION}
            -DPUBLISHER=${TRESSIK_PUBLISHER}
            -DICON=${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/tressik.ico
            -DOUTFILE=${uninstaller}
            ${CMAKE_CURRENT_SOURCE_DIR}/packaging/uninstall.nsi
    DEPENDS packaging/uninstall.nsi packaging/tressik_common.nsh platform/win32/tressik.ico
    COMMENT "Building the uninstaller ${uninstaller}"
    VERBATIM)

  set(installer ${TRESSIK_PACKAGE_FOLDER}/Tressik-${PROJECT_VERSION}-setup.exe)
  add_custom_command(OUTPUT ${installer}
    COMMAND makensis -V2 -NOCD -INPUTCHARSET UTF8
            -DVERSION=${PROJECT_VERSION}
            -DPUBLISHER=${TRESSIK_PUBLISHER}
            -DPROGRAM=$<TARGET_FILE:Tressik>
            -DUNINSTALLER=${uninstaller}
            -DLICENSE=${TRESSIK_PACKAGE_FOLDER}/LICENSE.txt
            -DICON=${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/tressik.ico
            -DOUTFILE=${installer}
            ${CMAKE_CURRENT_SOURCE_DIR}/packaging/tressik.nsi
    DEPENDS Tressik ${uninstaller} packaging/tressik.nsi packaging/tressik_common.nsh
            platform/win32/tressik.ico ${TRESSIK_PACKAGE_FOLDER}/LICENSE.txt
    COMMENT "Building the installer ${installer}"
    VERBATIM)

  # zip keeps each file's time, in local time: every file gets the same
  # time, taken as UTC, and no extra attributes (owner, Unix times).
  set(zip_folder ${TRESSIK_PACKAGE_FOLDER}/zip)
  set(portable_zip ${TRESSIK_PACKAGE_FOLDER}/Tressik-${PROJECT_VERSION}-win64.zip)
  set(zip_files Tressik.exe README.txt LICENSE.txt)
  file(MAKE_DIRECTORY ${zip_folder})
  add_custom_command(OUTPUT ${portable_zip}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${portable_zip}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Tressik> ${TRESSIK_PACKAGE_FOLDER}/README.txt
            ${TRESSIK_PACKAGE_FOLDER}/LICENSE.txt ${zip_folder}
    COMMAND touch -d @${TRESSIK_SOURCE_DATE_EPOCH} ${zip_files}
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -q ${portable_zip} ${zip_files}
    WORKING_DIRECTORY ${zip_folder}
    DEPENDS Tressik ${TRESSIK_PACKAGE_FOLDER}/README.txt ${TRESSIK_PACKAGE_FOLDER}/LICENSE.txt
    COMMENT "Building the portable zip ${portable_zip}"
    VERBATIM)

  add_custom_target(windows_packages DEPENDS ${installer} ${portable_zip})
  return()
endif()

option(TRESSIK_DEBIAN_PACKAGE
  "Install the documents of the Debian package (copyright, changelog) in place of LICENSE" OFF)
set(TRESSIK_MAINTAINER "The Tressik developers <developers@tressik.example.org>"
  CACHE STRING "The Debian package's maintainer")

if(TRESSIK_DEBIAN_PACKAGE)
  set(TRESSIK_LICENSE_PATH ${CMAKE_INSTALL_FULL_DOCDIR}/copyright)
else()
  set(TRESSIK_LICENSE_PATH ${CMAKE_INSTALL_FULL_DOCDIR}/LICENSE)
endif()
set(TRESSIK_MODULE_PATH ${CMAKE_INSTALL_FULL_LIBDIR}/tressik/${TRESSIK_MODULE_NAME})
set(TRESSIK_KEEPER_PATH ${CMAKE_INSTALL_FULL_LIBDIR}/tressik/tressik-keeper)
set(TRESSIK_DESKTOP_ENTRY_PATH ${CMAKE_INSTALL_FULL_DATADIR}/applications/tressik.desktop)
set(TRESSIK_ICON_PATH ${CMAKE_INSTALL_FULL_DATADIR}/icons/hicolor/scalable/apps/tressik.svg)

# gzip -n leaves out the name and time of the file, which would change the
# bytes from one build to the next.
function(tressik_gzip file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9nkf ${file}
    DEPENDS ${file}
    VERBATIM)
endfunction()

configure_file(packaging/tressik.1.in ${TRESSIK_PACKAGE_FOLDER}/tressik.1 @ONLY)
tressik_gzip(${TRESSIK_PACKAGE_FOLDER}/tressik.1)
set(packed_documents ${TRESSIK_PACKAGE_FOLDER}/tressik.1.gz)
install(FILES ${TRESSIK_PACKAGE_FOLDER}/tressik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TRESSIK_DEBIAN_PACKAGE)
  # The licence in Debian's machine-readable copyright format: the text of
  # LICENSE below its copyright line, each line indented, blank lines as " .".
  file(READ LICENSE licence_text)
  string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" licence_text "${licence_text}")
  string(REGEX REPLACE "\n$" "" licence_text "${licence_text}")
  string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
  string(REPLACE "\n" "\n " licence_text " ${licence_text}")
  configure_file(packaging/debian/copyright.in ${TRESSIK_PACKAGE_FOLDER}/copyright @ONLY)

  string(TIMESTAMP TRESSIK_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(packaging/debian/changelog.in ${TRESSIK_PACKAGE_FOLDER}/changelog.Debian @ONLY)
  tressik_gzip(${TRESSIK_PACKAGE_FOLDER}/changelog.Debian)
  list(APPEND packed_documents ${TRESSIK_PACKAGE_FOLDER}/changelog.Debian.gz)

  install(FILES ${TRESSIK_PACKAGE_FOLDER}/copyright ${TRESSIK_PACKAGE_FOLDER}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES packaging/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tressik)
else()
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
add_custom_target(packed_documents ALL DEPENDS ${packed_documents})

# The Debian package, tressik_VERSION-1_ARCH.deb, made by `cpack` in a build
# configured with TRESSIK_DEBIAN_PACKAGE and the prefix /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tressik)
set(CPACK_PACKAGE_VENDOR ${TRESSIK_PUBLISHER})
set(CPACK_PACKAGE_CONTACT ${TRESSIK_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Nautilus runs the context-menu entry only through nautilus-python.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3-nautilus)
# The windows' icon is an SVG, which GTK reads through librsvg's loader.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS librsvg2-common)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack indents each line after the summary itself and turns a blank line
# into " ."; a line that already starts with a space would be shown verbatim.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${TRESSIK_SUMMARY}
Drop files and folders on the Tressik icon, or name them on its command
line: it looks at every named file and every file beneath every named
folder, collects the distinct file extensions, copies the sorted list to
the clipboard and shows it in a small window; the list stays on the
clipboard after the window has closed. Dolphin, Nautilus, Nemo and Caja
offer it in their context menus. Without a display it prints the list on
standard output.

It only reads names and statuses, never the files themselves.")
include(CPack)
