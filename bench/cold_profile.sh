#!/usr/bin/env bash
# Where a cold walk's time goes, in measures that do not depend on how busy
# the machine is: the system calls of each thread and the time each took
# (perf trace), where the processors spend it, kernel included (perf record), and
# the walk's wall and processor time beside fdfind's. Every run starts right
# after the kernel's caches are dropped, so run it as root, alone, under the
# benchmarks' lock:
#   flock /work/locks/bench bench/cold_profile.sh BUILD_DIR TREE [OUT_DIR]
# TREE is a folder such as the one `make bench` builds; OUT_DIR (default
# BUILD_DIR/cold-profile) keeps the raw traces and profiles.
set -euo pipefail

build=$(realpath "$1")
tree=$(realpath "$2")
out=$(realpath -m "${3:-$build/cold-profile}")
tressik="$build/tressik"
here=$(dirname "$(realpath "$0")")
mkdir -p "$out"
unset DISPLAY WAYLAND_DISPLAY
export LC_ALL=C
[ -w /proc/sys/vm/drop_caches ] || { echo "cold_profile.sh: run as root" >&2; exit 1; }
# The tree is named from its parent, by a name without a dot: a dot in the
# path above it (".cache") would make every file without one an extension of
# its own, as in bench/run.sh.
cd "$(dirname "$tree")"
tree=$(basename "$tree")

drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# Wall, user and system time, and the times the program's threads slept
# (voluntary switches) or were put off (involuntary), after a drop.
timed_cold() {
  local name=$1
  shift
  drop_caches
  local line
  line=$(/usr/bin/time -f '%e %U %S %w %c %M' "$@" 2>&1 >/dev/null | tail -1)
  awk -v n="$name" -v l="$(load)" -v t="$line" 'BEGIN { split(t, f, " ")
    printf "| %s | %.2f | %.2f | %.2f | %.2f | %d | %d | %d | %s |\n", n, f[1], f[2], f[3], f[2] + f[3],
      f[4], f[5], f[6], l }'
}

echo "## Cold walk profile of $(basename "$tree"), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "- machine: $(nproc) cores, Linux $(uname -r), $(findmnt -n -o FSTYPE -T "$tree")"
echo
echo "| cold, command | wall (s) | user (s) | sys (s) | user + sys (s) | slept | put off | peak KiB | load average |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |"
timed_cold "tressik" "$tressik" "$tree"
timed_cold "tressik, no helpers (--nofile=63)" prlimit --nofile=63 "$tressik" "$tree"
timed_cold "fdfind -uu -L -j16" fdfind -uu -L -j16 -tf nomatch "$tree"
timed_cold "tressik, taskset -c 0" taskset -c 0 "$tressik" "$tree"
timed_cold "fdfind -uu -L -j16, taskset -c 0" taskset -c 0 fdfind -uu -L -j16 -tf nomatch "$tree"
echo

# Each thread's calls: how many of each kind and the time spent in them
# (perf trace adds some 16 µs to every call, the same for every thread).
drop_caches
perf trace -s -o "$out/trace-summary.txt" -- "$tressik" "$tree" >/dev/null
echo "- system calls of one cold tressik run under perf trace -s (load $(load)): the walk's"
echo "  thread, then its helpers together"
echo
python3 - "$out/trace-summary.txt" <<'EOF2'
import collections, re, sys
threads, current = [], None
for line in open(sys.argv[1]):
    m = re.match(r"\s*\S+ \((\d+)\), (\d+) events", line)
    if m:
        current = collections.OrderedDict(); threads.append((int(m.group(1)), current)); continue
    f = line.split()
    if current is not None and len(f) == 8 and f[1].isdigit():
        current[f[0]] = (int(f[1]), float(f[3]))
threads.sort()
def table(title, parts):
    s = collections.defaultdict(lambda: [0, 0.0])
    for t in parts:
        for name, (n, ms) in t.items():
            s[name][0] += n; s[name][1] += ms
    print("| %s: call | calls | seconds in calls |" % title)
    print("| --- | ---: | ---: |")
    for name, (n, ms) in sorted(s.items(), key=lambda kv: -kv[1][1])[:7]:
        print("| %s | %d | %.3f |" % (name, n, ms / 1000))
    print()
table("walk thread", [threads[0][1]])
table("helpers (%d threads)" % (len(threads) - 1), [t for _, t in threads[1:]])
EOF2

# Where the processors' time goes, kernel included, sampled in the program's
# own threads (which other programs of the same name do not disturb).
for who in tressik fdfind; do
  drop_caches
  if [ "$who" = tressik ]; then
    perf record -q -g -e cpu-clock -o "$out/perf-$who.data" -- "$tressik" "$tree" >/dev/null
  else
    perf record -q -g -e cpu-clock -o "$out/perf-$who.data" -- \
      fdfind -uu -L -j16 -tf nomatch "$tree" >/dev/null
  fi
  echo "- perf record -g -e cpu-clock, cold $who (load $(load)): where its threads' samples"
  echo "  went (a sample counts in every row its call chain passes through)"
  echo
  perf script -i "$out/perf-$who.data" -F tid,ip,sym 2>/dev/null |
    python3 "$here/perf_split.py"
  echo
done
