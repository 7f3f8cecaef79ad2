# The generator of the benchmark's synthetic tree; built only for `make bench`.
add_executable(make_tree EXCLUDE_FROM_ALL bench/make_tree.cc)
