# Every test of the project, on each system: the logic against the recording
# stand-in, each platform layer against its real system, and the programs
# end to end.

# GoogleTest: Debian's build on Linux; for Windows, built from its sources
# with the same toolchain, and with warnings left as warnings since it is not
# the project's code.
if(WIN32)
  block()
    set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endblock()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# The recording stand-in for the system, linked in place of a platform layer.
add_library(tressik_fake STATIC platform/fake/fake_platform.cc)
target_include_directories(tressik_fake PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# The logic's own tests, the same on every system.
add_executable(unit_tests
  app/command_line_test.cc
  app/win_main_test.cc
  collect/extension_set_test.cc
  collect/walk_path_test.cc
  report/clipboard_copy_test.cc
  report/report_text_test.cc
)
target_link_libraries(unit_tests PRIVATE tressik_logic tressik_fake GTest::gtest_main)

# What the tests of both platform layers use: a walk under settings of the
# test's own.
add_library(tressik_layer_testing STATIC platform/common/testing/walk_with_settings.cc)
target_link_libraries(tressik_layer_testing PUBLIC tressik_logic)

if(WIN32)
  # Under Wine, run by ctest (see platform/win32/wine_tests.sh).
  add_test(NAME unit_tests COMMAND unit_tests)
  set_tests_properties(unit_tests PROPERTIES TIMEOUT 120)

  # The Win32 layer against the file system and clipboard that Wine provides.
  add_executable(win32_tests
    platform/win32/named_paths_test.cc
    platform/win32/wide_text_test.cc
    platform/win32/listing_records_test.cc
    platform/win32/folder_listing_test.cc
    platform/win32/folder_identity_test.cc
    platform/win32/extended_listing_test.cc
    platform/win32/box_text_test.cc
    platform/win32/box_layout_test.cc
    platform/win32/file_system_test.cc
    platform/win32/clipboard_code_page_test.cc
    platform/win32/clipboard_test.cc
    platform/win32/progress_test.cc
    platform/win32/read_ahead_test.cc
  )
  target_link_libraries(win32_tests PRIVATE tressik_logic tressik_win32 tressik_layer_testing
                                            GTest::gtest_main)
  add_test(NAME win32_tests COMMAND win32_tests)
  set_tests_properties(win32_tests PROPERTIES TIMEOUT 120)

  # Starts Tressik.exe with an exact command line, for the end-to-end tests.
  add_executable(launcher platform/win32/launcher.cc)

  add_test(NAME end_to_end
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/end_to_end_test.sh
            $<TARGET_FILE:Tressik> $<TARGET_FILE:launcher>)
  # Each run waits about two seconds for Wine to take the dismissed box away.
  set_tests_properties(end_to_end PROPERTIES TIMEOUT 300)
  # Test helpers: what the box shows, and a program that holds the clipboard.
  add_executable(box_probe platform/win32/testing/box_probe.cc)
  add_executable(clipboard_holder platform/win32/testing/clipboard_holder.cc)
  add_test(NAME drops
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/drop_test.sh
            $<TARGET_FILE:Tressik> $<TARGET_FILE:launcher> $<TARGET_FILE:box_probe>
            $<TARGET_FILE:clipboard_holder>)
  set_tests_properties(drops PROPERTIES TIMEOUT 400)
  add_executable(progress_probe platform/win32/testing/progress_probe.cc)
  add_test(NAME progress
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/progress_test.sh
            $<TARGET_FILE:Tressik> $<TARGET_FILE:launcher> $<TARGET_FILE:progress_probe>
            ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(progress PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
  add_test(NAME program_file
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/program_file_test.sh
            ${CMAKE_OBJDUMP} ${CMAKE_RC_COMPILER} $<TARGET_FILE:Tressik>)
  return()
endif()

gtest_discover_tests(unit_tests)

# What the platform layers share: the rules of which entries a walk passes
# over, the read-ahead pool with a recording stand-in for warming, and the
# words of a walk's progress.
add_executable(common_tests
  platform/common/entry_rules_test.cc
  platform/common/progress_text_test.cc
  platform/common/read_ahead_pool_test.cc
)
target_link_libraries(common_tests PRIVATE tressik_platform_common GTest::gtest_main)
gtest_discover_tests(common_tests)

# The POSIX layer against a real file system, and the whole program end to end.
add_library(tressik_posix_testing STATIC
  platform/posix/testing/mounts.cc
  platform/posix/testing/slow_tree.cc
  platform/posix/testing/test_tree.cc
)
target_include_directories(tressik_posix_testing PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# A FUSE file system of the tests' own (platform/posix/testing/mirror_fs.cc)
# that mirrors a folder and renumbers, resolves links or answers slowly on
# request. Without libfuse3 the tests that mount it are skipped.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(FUSE3 IMPORTED_TARGET fuse3)
endif()
if(FUSE3_FOUND)
  add_executable(mirror_fs platform/posix/testing/mirror_fs.cc)
  target_link_libraries(mirror_fs PRIVATE PkgConfig::FUSE3)
  set(TRESSIK_MIRROR_FS $<TARGET_FILE:mirror_fs>)
else()
  message(STATUS "libfuse3 missing: the tests on a FUSE file system of their own are skipped")
  set(TRESSIK_MIRROR_FS "")
endif()

add_executable(posix_tests
  platform/posix/descriptor_cache_test.cc
  platform/posix/descriptor_limit_test.cc
  platform/posix/end_to_end_test.cc
  platform/posix/file_system_test.cc
  platform/posix/folder_identity_test.cc
  platform/posix/folder_set_test.cc
  platform/posix/folder_reader_test.cc
  platform/posix/kept_listings_test.cc
  platform/posix/mounted_file_system_test.cc
  platform/posix/file_system_kind_test.cc
  platform/posix/progress_line_test.cc
  platform/posix/read_ahead_test.cc
  platform/posix/walk_thread_test.cc
)
target_link_libraries(posix_tests PRIVATE
  tressik_logic tressik_desktop tressik_layer_testing tressik_posix_testing GTest::gtest_main)
target_compile_definitions(posix_tests PRIVATE TRESSIK_BINARY="$<TARGET_FILE:tressik>"
  TRESSIK_MIRROR_FS="${TRESSIK_MIRROR_FS}" TRESSIK_SANITIZED=$<BOOL:${TRESSIK_SANITIZE}>)
add_dependencies(posix_tests tressik)
if(FUSE3_FOUND)
  add_dependencies(posix_tests mirror_fs)
endif()
# These runs of the program are the ones without a desktop, wherever the
# tests are started.
gtest_discover_tests(posix_tests PROPERTIES
  ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:")

# The desktop layer's text without a display: the forms of the list on the
# clipboard, and the box's text and what a copy from it gives back.
if(TARGET tressik_clipboard_text)
  add_executable(gtk_tests
    platform/gtk/clipboard_text_test.cc
    platform/gtk/shown_text_test.cc
  )
  target_link_libraries(gtk_tests PRIVATE tressik_clipboard_text GTest::gtest_main)
  gtest_discover_tests(gtk_tests)
endif()

# The program on real displays: a virtual X server, and Wayland compositors
# on their headless backends (platform/gtk/desktop_test.cc,
# wayland_test.cc). Registered with CTest under the label "desktop", which
# `make unit-test` leaves out and `make desktop-test` runs; a test whose
# display server or tools are missing is skipped and says which.
if(NOT TARGET tressik_gtk OR TRESSIK_SANITIZE)
  return()
endif()
pkg_check_modules(X11 IMPORTED_TARGET x11)
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
find_package(nlohmann_json 3 QUIET)
if(NOT X11_FOUND OR NOT WAYLAND_CLIENT_FOUND OR NOT nlohmann_json_FOUND)
  message(STATUS "Xlib, wayland-client or nlohmann-json missing: no desktop tests")
  return()
endif()

# What the desktop tests use to drive the displays: processes with
# deadlines, a virtual X server, a clipboard manager, a close button, a
# virtual pointer and a window's icons.
add_library(tressik_gtk_testing STATIC
  platform/gtk/testing/clipboard_manager.cc
  platform/gtk/testing/close_button.cc
  platform/gtk/testing/test_support.cc
  platform/gtk/testing/virtual_pointer.cc
  platform/gtk/testing/window_icon.cc
)
target_include_directories(tressik_gtk_testing PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tressik_gtk_testing PUBLIC tressik_posix_testing
  PkgConfig::X11 PkgConfig::WAYLAND_CLIENT Threads::Threads)
target_compile_definitions(tressik_gtk_testing PRIVATE
  TRESSIK_BINARY="$<TARGET_FILE:tressik>"
  TRESSIK_KEEPER="$<TARGET_FILE:tressik_keeper>"
)

add_executable(desktop_tests
  platform/gtk/desktop_test.cc
  platform/gtk/keeper_test.cc
  platform/gtk/progress_window_test.cc
  platform/gtk/wayland_test.cc
)
target_link_libraries(desktop_tests PRIVATE tressik_gtk_testing nlohmann_json::nlohmann_json
  GTest::gtest_main)
target_compile_definitions(desktop_tests PRIVATE
  TRESSIK_BINARY="$<TARGET_FILE:tressik>"
  TRESSIK_KEEPER="$<TARGET_FILE:tressik_keeper>"
  TRESSIK_ACCESSIBLE_TREE="${CMAKE_CURRENT_SOURCE_DIR}/platform/gtk/testing/accessible_tree.py"
  TRESSIK_BUILD_DIR="${CMAKE_BINARY_DIR}"
  TRESSIK_MIRROR_FS="${TRESSIK_MIRROR_FS}"
)
add_dependencies(desktop_tests tressik tressik_gtk tressik_keeper)
if(FUSE3_FOUND)
  add_dependencies(desktop_tests mirror_fs)
endif()

# The handover to a clipboard manager, in the tests' own process with GTK.
add_executable(handover_tests
  platform/gtk/clipboard_handover.cc
  platform/gtk/clipboard_handover_test.cc
)
target_link_libraries(handover_tests PRIVATE tressik_clipboard_text tressik_gtk_testing
  GTest::gtest_main)
gtest_discover_tests(handover_tests
  DISCOVERY_TIMEOUT 30
  PROPERTIES LABELS desktop RUN_SERIAL TRUE TIMEOUT 120)
# One at a time: each starts display servers and times what it sees.
gtest_discover_tests(desktop_tests
  DISCOVERY_TIMEOUT 30
  PROPERTIES LABELS desktop RUN_SERIAL TRUE TIMEOUT 120)
