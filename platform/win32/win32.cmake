# The Windows program, Tressik.exe, and the Win32 layer it runs on.
enable_language(RC)

# Everything is linked statically, so that the programs need no DLL beyond
# those that come with Windows.
add_link_options(-static -static-libgcc -static-libstdc++)

add_library(tressik_win32 STATIC
  platform/win32/listing_records.cc
  platform/win32/folder_listing.cc
  platform/win32/folder_identity.cc
  platform/win32/named_paths.cc
  platform/win32/wide_text.cc
  platform/win32/file_system.cc
  platform/win32/read_ahead.cc
  platform/win32/clipboard_code_page.cc
  platform/win32/clipboard.cc
  platform/win32/clipboard_owner.cc
  platform/win32/box_text.cc
  platform/win32/box_layout.cc
  platform/win32/dialog_template.cc
  platform/win32/message_box.cc
  platform/win32/progress.cc
)
target_link_libraries(tressik_win32 PRIVATE gdi32)
target_include_directories(tressik_win32 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tressik_win32 PUBLIC tressik_platform_common)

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
#define TRESSIK_PUBLISHER "@TRESSIK_PUBLISHER@"
#define TRESSIK_COPYRIGHT "Copyright (c) 2026 @TRESSIK_PUBLISHER@"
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
