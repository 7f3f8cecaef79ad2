# The Windows program, Tressik.exe, and its tests, which run under Wine.
enable_language(RC)

# Everything is linked statically, so that the programs need no DLL beyond
# those that come with Windows.
add_link_options(-static -static-libgcc -static-libstdc++)

add_library(tressik_win32 STATIC
  platform/win32/file_system.cc
  platform/win32/clipboard.cc
  platform/win32/message_box.cc
)
target_include_directories(tressik_win32 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(Tressik WIN32 platform/win32/main.cc platform/win32/tressik.rc)
target_link_libraries(Tressik PRIVATE tressik_logic tressik_win32)
target_link_options(Tressik PRIVATE -s)  # no symbols: a smaller program for its users
set_property(SOURCE platform/win32/tressik.rc APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/tressik.ico
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/tressik.manifest)
