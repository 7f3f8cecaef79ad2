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
  platform/gtk/progress.cc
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

pkg_check_modules(TRESSIK_WAYLAND IMPORTED_TARGET wayland-client)
if(NOT TRESSIK_WAYLAND_FOUND)
  message(STATUS "wayland-client not found: tressik will only print its report")
  return()
endif()

# The forms the list takes on the clipboard, the same in the module and in
# the keeper, and in the box.
add_library(tressik_clipboard_text STATIC
  platform/gtk/clipboard_text.cc
  platform/gtk/shown_text.cc
)
set_target_properties(tressik_clipboard_text PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(tressik_clipboard_text PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tressik_clipboard_text PUBLIC PkgConfig::GTK3)

add_library(tressik_gtk MODULE
  platform/gtk/clipboard_handover.cc
  platform/gtk/gtk_desktop.cc
  platform/gtk/keeper_start.cc
  platform/gtk/module_folder.cc
  platform/gtk/program_icon.cc
  platform/gtk/report_window.cc
  platform/gtk/progress_window.cc
  platform/common/progress_text.cc
)
set_target_properties(tressik_gtk PROPERTIES
  OUTPUT_NAME tressik-gtk PREFIX "" SUFFIX ".so" CXX_VISIBILITY_PRESET hidden)
target_link_libraries(tressik_gtk PRIVATE tressik_clipboard_text ${CMAKE_DL_LIBS})

# The windows' icon: beside the module in the build tree, and where the
# icon theme has it once installed, found from the module's folder.
set(TRESSIK_ICON_FOLDER ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
file(RELATIVE_PATH TRESSIK_ICON_FROM_MODULE
  ${CMAKE_INSTALL_FULL_LIBDIR}/tressik ${CMAKE_INSTALL_PREFIX}/${TRESSIK_ICON_FOLDER}/tressik.svg)
configure_file(platform/gtk/tressik.svg ${CMAKE_CURRENT_BINARY_DIR}/tressik.svg COPYONLY)
target_compile_definitions(tressik_gtk PRIVATE
  TRESSIK_ICON_NAME="tressik.svg"
  TRESSIK_INSTALLED_ICON="${TRESSIK_ICON_FROM_MODULE}"
)

# The keeper: serves the list on the clipboard after the run has ended. It
# lies beside the module, which starts it.
add_executable(tressik_keeper
  platform/gtk/data_control_protocol.cc
  platform/gtk/keeper.cc
  platform/gtk/wayland_keeper.cc
  platform/gtk/x11_keeper.cc
)
set_target_properties(tressik_keeper PROPERTIES OUTPUT_NAME tressik-keeper)
target_link_libraries(tressik_keeper PRIVATE tressik_clipboard_text PkgConfig::TRESSIK_WAYLAND)
add_dependencies(tressik tressik_gtk tressik_keeper)

install(TARGETS tressik_gtk LIBRARY DESTINATION ${TRESSIK_MODULE_FOLDER})
install(TARGETS tressik_keeper RUNTIME DESTINATION ${TRESSIK_MODULE_FOLDER})
install(FILES platform/gtk/tressik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES platform/gtk/tressik.svg DESTINATION ${TRESSIK_ICON_FOLDER})

# The file managers' context menus: "List extensions with Tressik" on the
# selected files and folders. Dolphin reads service menus from kio/ in
# Plasma 6 (and Plasma 5 since Frameworks 5.85), from kservices5/ before;
# it shows a name found in both once.
foreach(folder kio/servicemenus kservices5/ServiceMenus)
  install(FILES platform/gtk/menus/dolphin.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/${folder} RENAME tressik.desktop)
endforeach()
install(FILES platform/gtk/menus/tressik.nemo_action DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
install(FILES platform/gtk/menus/caja.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/file-manager/actions RENAME tressik.desktop)
install(FILES platform/gtk/menus/tressik_nautilus.py
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nautilus-python/extensions RENAME tressik.py)
