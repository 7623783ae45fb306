#!/usr/bin/env bash
# Fuzzes the profile rewriter for a bounded time (default 60 s), seeded
# with small crafted profiles, then the programs' settings formats for
# half as long. Any crash, hang or sanitizer report fails.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' > "$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  rm -rf "$probe"
  echo "fuzz: skipped, clang++ with libFuzzer is not installed (Debian: clang, libclang-rt-dev)"; exit 0
fi
rm -rf "$probe"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQUILLET_BUILD_APP=OFF -DQUILLET_BUILD_TESTS=OFF \
  -DQUILLET_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" --target fuzz_profile_rewriter fuzz_settings_formats >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# TARGET SEEDER SECONDS MAX-LEN
fuzz() {
  local corpus="$build/corpus-$1"
  rm -rf "$corpus" && mkdir -p "$corpus"
  python3 "$root/tests/fuzz/$2" "$corpus"
  echo "fuzz: running $1 for ${3}s"
  TMPDIR="$work" "$build/tests/fuzz/$1" -max_total_time="$3" -timeout=10 \
    -max_len="$4" -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>"$work/log" || {
    tail -60 "$work/log"; echo "fuzz: FAILED"; exit 1; }
  grep -E 'stat::number_of_executed_units|Done' "$work/log" | tail -2
}

fuzz fuzz_profile_rewriter make_seeds.py "$seconds" 4096
fuzz fuzz_settings_formats make_settings_seeds.py $(( seconds / 2 > 0 ? seconds / 2 : 1 )) 2048
echo "fuzz: no crash"
