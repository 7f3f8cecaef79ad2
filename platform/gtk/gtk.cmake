# The desktop front end of the Linux program. build/tressik links the small
# layer that chooses between the desktop and standard output; GTK itself
# lives in a module that the program loads only when there is a display.

# The module has a folder of its own below the library folder. The program
# looks for it at the same place relative to itself, so that an installed
# tree works under any prefix and may be moved whole.
set(TRESSIK_MODULE_NAME tressik-gtk.so)
set(TRESSIK_MODULE_FOLDER ${CMAKE_INSTALL_LIBDIR}/tressik)
file(RELATIVE_PATH TRESSIK_MODULE_FROM_PROGRAM
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/tressik/${TRESSIK_MODULE_NAME})

add_library(tressik_desktop STATIC
  platform/gtk/clipboard.cc
  platform/gtk/desktop_loader.cc
  platform/gtk/message_box.cc
)
target_link_libraries(tressik_desktop PUBLIC tressik_posix ${CMAKE_DL_LIBS})
target_compile_definitions(tressik_desktop PRIVATE
  TRESSIK_MODULE_NAME="${TRESSIK_MODULE_NAME}"
  TRESSIK_INSTALLED_MODULE="${TRESSIK_MODULE_FROM_PROGRAM}"
)

find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(GTK3 IMPORTED_TARGET gtk+-3.0)
endif()
if(NOT GTK3_FOUND)
  message(STATUS "GTK 3 not found: tressik will only print its report")
  return()
endif()

add_library(tressik_gtk MODULE platform/gtk/gtk_desktop.cc)
set_target_properties(tressik_gtk PROPERTIES
  OUTPUT_NAME tressik-gtk PREFIX "" SUFFIX ".so" CXX_VISIBILITY_PRESET hidden)
target_include_directories(tressik_gtk PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tressik_gtk PRIVATE PkgConfig::GTK3)
add_dependencies(tressik tressik_gtk)

install(TARGETS tressik_gtk LIBRARY DESTINATION ${TRESSIK_MODULE_FOLDER})
install(FILES platform/gtk/tressik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES platform/gtk/tressik.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
