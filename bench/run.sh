#!/usr/bin/env bash
# Times tressik against the walks and pipelines a user would otherwise run, on
# a synthetic tree and on /usr, and prints the figures as a Markdown table.
# Usage: bench/run.sh BUILD_DIR
#   BENCH_FILES  files in the synthetic tree (default 1000000)
#   BENCH_RUNS   timed runs of each command (default 5)
#   BENCH_CACHE  where trees are kept (default ${XDG_CACHE_HOME:-$HOME/.cache}/tressik-bench)
#   BENCH_USR    the real tree to time as well (default /usr; empty to skip)
#   BENCH_COLD_RUNS  timed runs of each command on a cold cache (default 3)
set -euo pipefail

build=$(realpath "$1")
files=${BENCH_FILES:-1000000}
runs=${BENCH_RUNS:-5}
cold_runs=${BENCH_COLD_RUNS:-3}
cache=${BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tressik-bench}
mkdir -p "$cache"
cache=$(realpath "$cache")
usr=${BENCH_USR-/usr}
tressik="$build/tressik"

# Without a display the report goes to standard output.
unset DISPLAY WAYLAND_DISPLAY
export LC_ALL=C

# The extension as tressik takes it: the text after the last dot of the whole
# path, or "(null)". find writes "/" where tressik writes "\" below the top.
extension_awk='{ if (match($0, /\.[^.]*$/)) e = substr($0, RSTART + 1); else e = "(null)";
gsub("/", "\\\\", e); print e }'

# The trees change only when the generator's version in their name does.
tree_of() { echo "$cache/tree-v1-$1"; }

make_tree() {
  local tree
  tree=$(tree_of "$1")
  [ -d "$tree" ] && return
  echo "Building $tree (once)..." >&2
  mkdir -p "$cache"
  rm -rf "$tree.partial"
  "$build/make_tree" "$tree.partial" "$1"
  mv "$tree.partial" "$tree"
}

# Median seconds of each command and the mean of its user plus system time,
# one command a line, in the order given. Options for hyperfine come first,
# up to "--".
time_commands() {
  local json options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  json=$(mktemp)
  # -i: find -L reports loops and dangling links on real trees, and exits 1.
  hyperfine -i --style basic "${options[@]}" --export-json "$json" "$@" >&2
  python3 -c 'import json,sys
for r in json.load(open(sys.argv[1]))["results"]: print(r["median"], r["user"] + r["system"])' "$json"
  rm -f "$json"
}

# Prints the rows of a Markdown table, one per command, from the lines of
# time_commands: median, ratio of the median to the first command's, CPU time.
print_rows() {
  local -n row_names=$1 row_times=$2
  local first=${row_times[0]%% *}
  for i in "${!row_names[@]}"; do
    printf '| %s | %s |\n' "${row_names[$i]}" \
      "$(awk -v m="${row_times[$i]%% *}" -v c="${row_times[$i]##* }" -v o="$first" \
        'BEGIN { printf "%.3f | %.2f | %.3f", m, m / o, c }')"
  done
}

# A Markdown table of the commands on one tree, each with its ratio to ours.
table_for() {
  local tree=$1 names=() commands=()
  names+=("tressik"); commands+=("'$tressik' '$tree'")
  names+=("find -L (status of every entry)"); commands+=("find -L '$tree' -type f -false")
  names+=("find (listing only)"); commands+=("find '$tree' -type f -false")
  names+=("find \\| awk \\| sort -u"); commands+=("find '$tree' -type f | awk '$extension_awk' | sort -u")
  if command -v bfs >/dev/null; then
    names+=("bfs \\| awk \\| sort -u"); commands+=("bfs '$tree' -type f | awk '$extension_awk' | sort -u")
  fi
  if command -v fdfind >/dev/null; then
    names+=("fdfind -uu \\| awk \\| sort -u")
    commands+=("fdfind -uu --type f . '$tree' | awk '$extension_awk' | sort -u")
  fi
  local times medians=()
  mapfile -t times < <(time_commands --warmup 2 --runs "$runs" -- "${commands[@]}")
  for line in "${times[@]}"; do medians+=("${line%% *}"); done
  echo "| command on $tree | median (s) | ratio to tressik | user + sys (s) |"
  echo "| --- | ---: | ---: | ---: |"
  print_rows names times
  echo
  check_targets "${names[@]}" -- "${medians[@]}"
  echo
}

# Each command right after the page cache, the dentries and the inodes are
# dropped, which only root may do.
drop_caches='sync; echo 3 > /proc/sys/vm/drop_caches'

# Rows of a Markdown table of commands each run right after `prepare`, with
# the ratio of each to the first and their user plus system time; the last
# line, apart, holds the first row's and the last row's median and CPU time.
prepared_rows() {
  local title=$1 prepare=$2 name_var=$3 command_var=$4
  local -n prepared_names=$name_var prepared_commands=$command_var
  local times
  mapfile -t times < <(time_commands --runs "$cold_runs" --prepare "$prepare" -- \
    "${prepared_commands[@]}")
  echo "| $title | median (s) | ratio to tressik | user + sys (s) |"
  echo "| --- | ---: | ---: | ---: |"
  print_rows prepared_names times
  echo
  echo "- load average after these rows: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "${times[0]} ${times[-1]}" >"$cache/last-prepared-rows"
}

# "met" when tressik's median and CPU time are at most the other's, from the
# line prepared_rows leaves.
check_against() {
  local what=$1
  read -r ours ours_cpu theirs theirs_cpu <"$cache/last-prepared-rows"
  awk -v w="$what" -v o="$ours" -v oc="$ours_cpu" -v t="$theirs" -v tc="$theirs_cpu" 'BEGIN {
    printf "- %s: wall %.2f, user + sys %.2f (targets at most 1.00): %s\n", w, o / t, oc / tc,
      (o <= t && oc <= tc) ? "met" : "MISSED" }'
}

# tressik against the parallel finders on a cold cache: the first drop of a
# folder that nothing has read yet, with the whole machine and on one core,
# where only processor time counts; then with the first half of the tree's
# folders, in the order every walker here lists them, read just before.
# fdfind -L, like tressik and find -L, follows links.
cold_table_for() {
  local tree=$1 names=() commands=()
  names+=("tressik"); commands+=("'$tressik' '$tree'")
  names+=("find -L"); commands+=("find -L '$tree' -type f -false")
  names+=("fdfind -uu -L -j4"); commands+=("fdfind -uu -L -j4 -tf nomatch '$tree'")
  names+=("fdfind -uu -L -j16"); commands+=("fdfind -uu -L -j16 -tf nomatch '$tree'")
  prepared_rows "cold cache, command on $tree" "$drop_caches" names commands
  check_against "cold: tressik / fdfind -uu -L -j16"
  echo

  local one_core_names=("tressik" "fdfind -uu -L -j16")
  local one_core_commands=("taskset -c 0 '$tressik' '$tree'"
    "taskset -c 0 fdfind -uu -L -j16 -tf nomatch '$tree'")
  prepared_rows "cold cache, on one core (taskset -c 0), command on $tree" "$drop_caches" \
    one_core_names one_core_commands
  check_against "cold, one core: tressik / fdfind -uu -L -j16"
  echo

  local half="$cache/half-of-the-folders-$(basename "$tree")"
  [ -s "$half" ] || { find "$tree" -type d >"$half.all" &&
    head -n "$(($(wc -l <"$half.all") / 2))" "$half.all" >"$half" && rm "$half.all"; }
  local half_names=("tressik" "fdfind -uu -L -j16")
  local half_commands=("'$tressik' '$tree'" "fdfind -uu -L -j16 -tf nomatch '$tree'")
  prepared_rows "half-warm ($(wc -l <"$half") folders read before), command on $tree" \
    "$drop_caches; xargs -d '\\n' ls -f <'$half' >/dev/null" half_names half_commands
  check_against "half-warm: tressik / fdfind -uu -L -j16"
  echo

  sh -c "$drop_caches"
  if cmp -s <("$tressik" "$tree") <(find "$tree" -type f | awk "$extension_awk" | sort -u); then
    echo "- report on a cold cache equals find | awk | sort -u: yes"
  else
    echo "- report on a cold cache equals find | awk | sort -u: NO"
    cold_report_differs=1
  fi
  echo
}

# ours <= 1.0 x find -L; ours <= 0.7 x the fastest pipeline.
check_targets() {
  local -a names=() medians=()
  while [ "$1" != -- ]; do names+=("$1"); shift; done
  shift
  medians=("$@")
  local fastest=""
  for i in "${!names[@]}"; do
    case "${names[$i]}" in *sort*)
      fastest=$(awk -v a="$fastest" -v b="${medians[$i]}" 'BEGIN { print (a == "" || b < a) ? b : a }') ;;
    esac
  done
  awk -v o="${medians[0]}" -v l="${medians[1]}" -v p="$fastest" 'BEGIN {
    printf "- tressik / find -L: %.2f (target at most 1.00): %s\n", o / l, o <= l ? "met" : "MISSED"
    printf "- tressik / fastest pipeline: %.2f (target at most 0.70): %s\n", o / p,
      o <= 0.7 * p ? "met" : "MISSED" }'
}

peak_kib() {
  /usr/bin/time -v "$tressik" "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

make_tree "$files"
make_tree 10000
# The trees are named from inside the cache, by names without a dot or a
# slash: a dot in the cache's own path (".cache") would turn every file
# without a dot into an extension of its own, and find would spell the path
# with "/" where tressik writes "\".
cd "$cache"
tree=$(basename "$(tree_of "$files")")
small=$(basename "$(tree_of 10000)")

echo "## tressik benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "- machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), Linux $(uname -r)," \
  "$(findmnt -n -o FSTYPE -T "$cache")"
echo "- load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "- synthetic tree: $(find "$tree" -type f | wc -l) files in $(find "$tree" -type d | wc -l)" \
  "folders, in $cache; warm cache, $runs runs each after 2 warm-up runs"
echo
table_for "$tree"
if [ -n "$usr" ] && [ -d "$usr" ]; then
  echo "- /usr: $(find "$usr" -type f 2>/dev/null | wc -l) files"
  echo
  table_for "$usr"
fi

# Both on a warm cache: a cold one, after the cold rows of an earlier run,
# would start the helpers that read ahead. The big tree is walked again
# first, since a kernel that reclaims idle memory may have dropped part of
# it while /usr was timed.
"$tressik" "$tree" >/dev/null
"$tressik" "$small" >/dev/null
big_peak=$(peak_kib "$tree")
small_peak=$(peak_kib "$small")
echo "| peak memory of tressik | KiB |"
echo "| --- | ---: |"
echo "| $files files | $big_peak |"
echo "| 10000 files | $small_peak |"
echo
awk -v b="$big_peak" -v s="$small_peak" 'BEGIN {
  printf "- growth: %d KiB (target at most 1024): %s\n", b - s, b - s <= 1024 ? "met" : "MISSED" }'

if cmp -s <("$tressik" "$tree") <(find "$tree" -type f | awk "$extension_awk" | sort -u); then
  echo "- report equals find | awk | sort -u on the synthetic tree: yes"
else
  echo "- report equals find | awk | sort -u on the synthetic tree: NO"
  exit 1
fi
echo
cold_report_differs=0
if [ -w /proc/sys/vm/drop_caches ]; then
  echo "- cold cache: $cold_runs runs each, every one after dropping the page cache"
  echo
  cold_table_for "$tree"
  sh -c "$drop_caches"
  echo "- peak memory of tressik on a cold cache, $files files: $(peak_kib "$tree") KiB"
else
  echo "- cold rows skipped: /proc/sys/vm/drop_caches is not writable (run as root to have them)"
  echo
fi

[ "$cold_report_differs" -eq 0 ] || exit 1
