# The command-line program for Linux and other POSIX systems.
add_library(tressik_posix STATIC
  platform/posix/file_system.cc
  platform/posix/clipboard.cc
  platform/posix/message_box.cc
)
target_include_directories(tressik_posix PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(tressik platform/posix/main.cc)
target_link_libraries(tressik PRIVATE tressik_logic tressik_posix)
