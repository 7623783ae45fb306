#!/usr/bin/env bash
# Fuzzes the profile rewriter for a bounded time (default 60 s), seeded
# with small crafted profiles, then the programs' settings formats for
# half as long. With little-cms, also the verifier against Little CMS
# (seeded with the shipped profiles too): it still finds profiles the two
# judge apart, so it is run by hand rather than in CI. Any crash, hang,
# sanitizer report or broken promise fails.
# Usage: scripts/fuzz.sh [SECONDS [little-cms]]
set -euo pipefail
seconds=${1:-60}
against=${2:-}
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
targets=(fuzz_profile_rewriter fuzz_settings_formats)
lcms=no
if [ "$against" = little-cms ] && pkg-config --exists lcms2 2>/dev/null; then
  targets+=(fuzz_verify_against_lcms); lcms=yes
fi
cmake --build "$build" --target "${targets[@]}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# TARGET SEEDER SECONDS MAX-LEN [FOLDER OF MORE SEEDS]
fuzz() {
  local corpus="$build/corpus-$1"
  rm -rf "$corpus" && mkdir -p "$corpus"
  python3 "$root/tests/fuzz/$2" "$corpus"
  if [ -n "${5:-}" ] && [ -d "$5" ]; then
    local n=0 seed
    while IFS= read -r -d '' seed; do
      n=$((n + 1)); cp "$seed" "$corpus/shipped-$n"
    done < <(find "$5" -iname '*.ic[cm]' -size -64k -print0)
  fi
  echo "fuzz: running $1 for ${3}s"
  TMPDIR="$work" "$build/tests/fuzz/$1" -max_total_time="$3" -timeout=10 \
    -max_len="$4" -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>"$work/log" || {
    tail -60 "$work/log"; echo "fuzz: FAILED"; exit 1; }
  grep -E 'stat::number_of_executed_units|Done' "$work/log" | tail -2
}

half=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))
fuzz fuzz_profile_rewriter make_seeds.py "$seconds" 4096
if [ "$lcms" = yes ]; then
  fuzz fuzz_verify_against_lcms make_seeds.py "$half" 65536 /usr/share/color
elif [ "$against" = little-cms ]; then
  echo "fuzz: the verifier against Little CMS skipped, its headers are not installed (Debian: liblcms2-dev)"
fi
fuzz fuzz_settings_formats make_settings_seeds.py "$half" 2048
echo "fuzz: no crash"
