#!/usr/bin/env bash
# The core, the command and their tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/, and run: the colord
# tests among them, on a private bus. Any report fails the run.
# Usage: scripts/sanitize.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitize"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_BUILD_APP=OFF \
  -DQUILLET_BUILD_TESTS=ON "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
# Leaks are not looked for: LeakSanitizer cannot run under strace, which
# the race tests hold the command with. The runs with /proc hidden are
# left out: AddressSanitizer needs it to know the stacks.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -E 'core_as_subdirectory|translations_complete|include_floors|_without_proc'
