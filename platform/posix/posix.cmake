# What every POSIX program needs: the file system, movable memory and
# standard output.
add_library(tressik_posix_base STATIC
  platform/posix/file_system.cc
  platform/posix/folder_ids.cc
  platform/posix/kernel_file_system.cc
  platform/posix/read_ahead.cc
  platform/posix/global_memory.cc
  platform/posix/standard_output.cc
)
target_include_directories(tressik_posix_base PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(tressik_posix_base PUBLIC Threads::Threads)

# The clipboard and message box of a system without a desktop.
add_library(tressik_posix STATIC
  platform/posix/clipboard.cc
  platform/posix/message_box.cc
)
target_link_libraries(tressik_posix PUBLIC tressik_posix_base)

# The program for Linux and other POSIX systems. Its clipboard and message box
# are the desktop's when there is one, standard output otherwise
# (platform/gtk/gtk.cmake).
add_executable(tressik platform/posix/main.cc)
target_link_libraries(tressik PRIVATE tressik_logic tressik_desktop)
