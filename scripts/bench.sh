#!/usr/bin/env bash
# Builds and runs the benchmarks. They print figures and assert nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
section() { echo "== $1" | tee -a "$log"; }
run() { "$@" 2>&1 | tee -a "$log"; }

section "profile rewrite, on tmpfs"
TMPDIR=/dev/shm run "$build/bench/rewrite_bench" "$build/src/quillet-rename"
section "profile rewrite, on the disk"
TMPDIR="$build" run "$build/bench/rewrite_bench" "$build/src/quillet-rename"
section "a small rewrite as a whole process"
run /usr/bin/python3 "$root/bench/small_rewrite_bench.py" "$build/src/quillet-rename" "$build/bench/durable_copy" \
  "$build/bench/empty_main"
section "profile list of a large folder"
run "$build/bench/list_bench"
section "the window opening large folders, on tmpfs"
TMPDIR=/dev/shm run "$build/bench/window_latency_bench" "$build/bench/lcms_lister"
section "the window opening large folders, on the disk"
TMPDIR="$build" run "$build/bench/window_latency_bench" "$build/bench/lcms_lister"
section "--list against the Little CMS lister"
run /usr/bin/python3 "$root/bench/list_command_bench.py" "$build/src/quillet-rename" "$build/bench/lcms_lister" "$build"
section "start-up"
run /usr/bin/python3 -W ignore::ResourceWarning "$root/bench/startup_bench.py" "$build/src/quillet"

# The misses again, each under its section: none hides among the figures.
echo "== goals missed"
awk '/^== / { section = substr($0, 4) }
     /(^|[^a-z])missed([^a-z]|$)/ && !/goals missed: / { print section ": " $0; missed++ }
     END { if (!missed) print "none" }' "$log"
