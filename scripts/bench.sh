#!/usr/bin/env bash
# Builds and runs the benchmarks. They print figures and assert nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
echo "== profile rewrite, on tmpfs and on the disk"
TMPDIR=/dev/shm "$build/bench/rewrite_bench" "$build/src/quillet-rename"
TMPDIR="$build" "$build/bench/rewrite_bench" "$build/src/quillet-rename"
echo "== a small rewrite as a whole process"
/usr/bin/python3 "$root/bench/small_rewrite_bench.py" "$build/src/quillet-rename" "$build/bench/durable_copy" \
  "$build/bench/empty_main"
echo "== profile list of a large folder"
"$build/bench/list_bench"
echo "== the window opening large folders, on tmpfs and on the disk"
TMPDIR=/dev/shm "$build/bench/window_latency_bench" "$build/bench/lcms_lister"
TMPDIR="$build" "$build/bench/window_latency_bench" "$build/bench/lcms_lister"
echo "== --list against many installed profiles"
/usr/bin/python3 "$root/bench/list_command_bench.py" "$build/src/quillet-rename" "$build/bench/lcms_lister" "$build"
echo "== start-up"
/usr/bin/python3 -W ignore::ResourceWarning "$root/bench/startup_bench.py" "$build/src/quillet"
