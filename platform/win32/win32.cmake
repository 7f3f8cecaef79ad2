# The Windows program, Tressik.exe, and its tests, which run under Wine.
enable_language(RC)

# Everything is linked statically, so that the programs need no DLL beyond
# those that come with Windows.
add_link_options(-static -static-libgcc -static-libstdc++)

add_library(tressik_win32 STATIC
  platform/win32/ansi_names.cc
  platform/win32/file_system.cc
  platform/win32/read_ahead.cc
  platform/win32/clipboard.cc
  platform/win32/message_box.cc
)
target_include_directories(tressik_win32 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# The default stack reserve (2 MiB) is kept: the walk holds its open folders
# on a list of its own, so its stack does not grow with the depth of folders.

# The version resource and the manifest carry the project's version, which
# the resource script takes from a generated header and the manifest from
# its configured copy; both are found through the folder below.
set(TRESSIK_RESOURCE_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(TRESSIK_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
file(CONFIGURE OUTPUT ${TRESSIK_RESOURCE_FOLDER}/tressik_version.h CONTENT [[
#define TRESSIK_VERSION @PROJECT_VERSION_MAJOR@, @PROJECT_VERSION_MINOR@, @PROJECT_VERSION_PATCH@, 0
#define TRESSIK_VERSION_TEXT "@TRESSIK_VERSION_QUAD@"
]] @ONLY)
configure_file(platform/win32/tressik.manifest ${TRESSIK_RESOURCE_FOLDER}/Tressik.exe.manifest @ONLY)

add_executable(Tressik WIN32 platform/win32/main.cc platform/win32/tressik.rc)
target_include_directories(Tressik PRIVATE ${TRESSIK_RESOURCE_FOLDER})
target_link_libraries(Tressik PRIVATE tressik_logic tressik_win32)
target_link_options(Tressik PRIVATE -s)  # no symbols: a smaller program for its users
set_property(SOURCE platform/win32/tressik.rc APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/tressik.ico
  ${TRESSIK_RESOURCE_FOLDER}/tressik_version.h
  ${TRESSIK_RESOURCE_FOLDER}/Tressik.exe.manifest)

# The walk timed with each entry's status from its search and from a lookup;
# built only for `make bench`.
add_executable(win32_status_bench EXCLUDE_FROM_ALL bench/win32_status_bench.cc)
target_link_libraries(win32_status_bench PRIVATE tressik_logic tressik_win32)

if(TRESSIK_TESTS)
  # The Win32 layer against the file system and clipboard that Wine provides.
  add_executable(win32_tests
    platform/win32/ansi_names_test.cc
    platform/win32/file_system_test.cc
    platform/win32/clipboard_test.cc
    platform/win32/read_ahead_test.cc
  )
  target_link_libraries(win32_tests PRIVATE tressik_logic tressik_win32 GTest::gtest_main)
  add_test(NAME win32_tests COMMAND win32_tests)
  set_tests_properties(win32_tests PROPERTIES TIMEOUT 120)

  # Starts Tressik.exe with an exact command line, for the end-to-end tests.
  add_executable(launcher platform/win32/launcher.cc)

  add_test(NAME end_to_end
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/end_to_end_test.sh
            $<TARGET_FILE:Tressik> $<TARGET_FILE:launcher>)
  # Each run waits about two seconds for Wine to take the dismissed box away.
  set_tests_properties(end_to_end PROPERTIES TIMEOUT 300)
  add_test(NAME program_file
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/program_file_test.sh
            ${CMAKE_OBJDUMP} ${CMAKE_RC_COMPILER} $<TARGET_FILE:Tressik>)
endif()
