# The Linux program, tressik, and the POSIX layer it walks with.

# What every POSIX program needs: the file system, movable memory and
# standard output.
add_library(tressik_posix_base STATIC
  platform/posix/descriptor_cache.cc
  platform/posix/descriptor_limit.cc
  platform/posix/disk_waits.cc
  platform/posix/file_system.cc
  platform/posix/file_system_kind.cc
  platform/posix/folder_identity.cc
  platform/posix/folder_set.cc
  platform/posix/folder_reader.cc
  platform/posix/global_memory.cc
  platform/posix/kept_listings.cc
  platform/posix/progress_line.cc
  platform/posix/read_ahead.cc
  platform/posix/standard_output.cc
  platform/posix/walk_thread.cc
)
target_include_directories(tressik_posix_base PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tressik_posix_base PUBLIC tressik_platform_common)

# The clipboard and message box of a system without a desktop, which the
# desktop layer falls back on (tressik_desktop, platform/gtk/gtk.cmake).
add_library(tressik_posix STATIC
  platform/posix/clipboard.cc
  platform/posix/message_box.cc
)
target_link_libraries(tressik_posix PUBLIC tressik_posix_base)

# The program. Its clipboard and message box are the desktop's when there is
# one, standard output otherwise (tressik_desktop, platform/gtk/gtk.cmake).
add_executable(tressik platform/posix/main.cc)
target_link_libraries(tressik PRIVATE tressik_logic tressik_desktop)
install(TARGETS tressik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
