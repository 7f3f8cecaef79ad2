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

if(WIN32)
  # Run under Wine by ctest; the platform's own tests are in win32.cmake.
  add_test(NAME unit_tests COMMAND unit_tests)
  set_tests_properties(unit_tests PROPERTIES TIMEOUT 120)
  return()
endif()

gtest_discover_tests(unit_tests)

# The POSIX layer against a real file system, and the whole program end to end.
add_executable(posix_tests
  platform/posix/file_system_test.cc
  platform/posix/end_to_end_test.cc
  platform/posix/read_ahead_test.cc
  platform/posix/test_tree.cc
)
target_link_libraries(posix_tests PRIVATE tressik_logic tressik_posix GTest::gtest_main)
target_compile_definitions(posix_tests PRIVATE TRESSIK_BINARY="$<TARGET_FILE:tressik>")
add_dependencies(posix_tests tressik)
# These runs of the program are the ones without a desktop, wherever the
# tests are started.
gtest_discover_tests(posix_tests PROPERTIES
  ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:")
