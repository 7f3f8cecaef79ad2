# The desktop front end of the Linux program. build/tressik links the small
# layer that chooses between the desktop and standard output; GTK itself
# lives in a module that the program loads only when there is a display.
if(WIN32)
  return()
endif()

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
target_link_libraries(tressik_desktop PUBLIC tressik_posix_base ${CMAKE_DL_LIBS})
target_compile_definitions(tressik_desktop PRIVATE
  TRESSIK_MODULE_NAME="${TRESSIK_MODULE_NAME}"
  TRESSIK_INSTALLED_MODULE="${TRESSIK_MODULE_FROM_PROGRAM}"
)

install(TARGETS tressik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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

# The program on real displays: a virtual X server, and Wayland compositors
# on their headless backends (platform/gtk/desktop_test.cc,
# wayland_test.cc). Registered with CTest under the label "desktop", which
# `make unit-test` leaves out and `make desktop-test` runs; a test whose
# display server or tools are missing is skipped and says which.
pkg_check_modules(X11 IMPORTED_TARGET x11)
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
if(TRESSIK_TESTS AND X11_FOUND AND WAYLAND_CLIENT_FOUND AND NOT TRESSIK_SANITIZE)
  find_package(GTest REQUIRED)
  find_package(Threads REQUIRED)
  include(GoogleTest)
  enable_testing()
  add_executable(desktop_tests
    platform/gtk/desktop_test.cc
    platform/gtk/wayland_test.cc
    platform/gtk/close_button.cc
    platform/gtk/clipboard_manager.cc
    platform/gtk/json_value.cc
    platform/gtk/test_support.cc
    platform/gtk/virtual_pointer.cc
    platform/posix/test_tree.cc
  )
  target_include_directories(desktop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(desktop_tests PRIVATE
    PkgConfig::X11 PkgConfig::WAYLAND_CLIENT Threads::Threads GTest::gtest_main)
  target_compile_definitions(desktop_tests PRIVATE
    TRESSIK_BINARY="$<TARGET_FILE:tressik>"
    TRESSIK_BUILD_DIR="${CMAKE_BINARY_DIR}"
  )
  add_dependencies(desktop_tests tressik tressik_gtk)
  # One at a time: each starts display servers and times what it sees.
  gtest_discover_tests(desktop_tests
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS desktop RUN_SERIAL TRUE TIMEOUT 120)
endif()
