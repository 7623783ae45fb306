#!/usr/bin/env bash
# The Windows build, made and tested here: installs MinGW-w64 and Wine,
# cross-builds the core, the rename library, quillet-rename.exe and their
# tests into build-windows/, runs the tests under Wine, then checks that
# the .exe does what the Linux build does on real profiles.
# Usage: scripts/windows.sh [LINUX-BUILD-DIR]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:-$root/build}
build="$root/build-windows"

bash "$root/scripts/install-packages.sh" g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 googletest \
  icc-profiles-free colord-data argyll librsvg2-bin

lcms=$(bash "$root/scripts/windows-lcms.sh" | tail -n1)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_BUILD_APP=OFF -DQUILLET_BUILD_TESTS=ON -DQUILLET_WARNINGS_AS_ERRORS=ON \
  -DQUILLET_LCMS2_WINDOWS="$lcms"
cmake --build "$build" --parallel "$(nproc)"

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEPREFIX="$build/wineprefix"
"$wine" wineboot --init >/dev/null 2>&1 || true # the prefix is made once, not inside a test's time

ctest --test-dir "$build" --output-on-failure

# ---- The .exe against the Linux build ------------------------------------
exe="$build/src/quillet-rename.exe"
elf="$linux_build/src/quillet-rename"
[ -x "$elf" ] || { echo "windows: no Linux build at $elf to compare with"; exit 1; }
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
fail() { echo "windows: FAILED: $*"; failures=$((failures + 1)); }

profiles=(/usr/share/color/icc/colord/sRGB.icc /usr/share/color/icc/colord/AdobeRGB1998.icc
          /usr/share/color/argyll/ref/sRGB.icm /usr/share/color/argyll/ref/ProPhoto.icm)
names=("Display 2026" "Café écran" "Łódź" "Монитор" "显示器 校准" "Fotos 📷")
checks=0
for profile in "${profiles[@]}"; do
  [ -f "$profile" ] || continue
  for name in "${names[@]}"; do
    rm -rf "$work/linux" "$work/windows"
    mkdir "$work/linux" "$work/windows"
    cp "$profile" "$work/linux/p.icc"
    cp "$profile" "$work/windows/p.icc"
    "$elf" "$work/linux/p.icc" "$name" >/dev/null
    # Wine runs in Z:, the Linux root: a Linux path is a Windows one.
    out=$("$wine" "$exe" "$work/windows/p.icc" "$name")
    expected=$(printf '%s' "$work/windows/$name.icc" | tr / '\\')
    [ "$out" = "$expected" ] || fail "$(basename "$profile") as '$name' printed '$out', not '$expected'"
    cmp -s "$work/linux/$name.icc" "$work/windows/$name.icc" ||
      fail "$(basename "$profile") as '$name': the bytes differ from the Linux build's"
    checks=$((checks + 1))
  done
done

# Refusals: the same message, the same status, nothing changed.
refusal() { # what, file name to make, its mode, new name
  local what=$1 file=$2 mode=$3 new=$4 system
  for system in linux windows; do
    rm -rf "$work/$system"
    mkdir "$work/$system"
    cp /usr/share/color/icc/colord/sRGB.icc "$work/$system/$file"
    cp /usr/share/color/icc/colord/sRGB.icc "$work/$system/taken.icc"
    chmod "$mode" "$work/$system/$file"
  done
  local linux_status=0 windows_status=0 linux_err windows_err
  linux_err=$("$elf" "$work/linux/$file" "$new" 2>&1 >/dev/null) || linux_status=$?
  windows_err=$("$wine" "$exe" "$work/windows/$file" "$new" 2>&1 >/dev/null) || windows_status=$?
  [ "$linux_status" = "$windows_status" ] || fail "$what: exit $windows_status, the Linux build's $linux_status"
  [ "${linux_err#*: }" = "${windows_err#*: }" ] || fail "$what: '${windows_err#*: }', the Linux build says '${linux_err#*: }'"
  [ "$(ls "$work/windows")" = "$(ls "$work/linux")" ] || fail "$what: the folder changed"
  cmp -s "$work/windows/$file" /usr/share/color/icc/colord/sRGB.icc || fail "$what: the file changed"
  checks=$((checks + 1))
}
refusal "a taken name" p.icc 644 taken
refusal "a read-only file" p.icc 444 q
refusal "no profile" notes.txt 644 q

# The colour figures are Little CMS's on both: --info says the same of
# each shipped profile, but for the path and who uses or sees it.
for profile in /usr/share/color/icc/colord/*.icc /usr/share/color/argyll/ref/*.icm; do
  [ -f "$profile" ] || continue
  cp "$profile" "$work/info.icc"
  facts() { grep -v -e '^file: ' -e '^used by: ' -e '^named by: ' -e '^seen by: ' | tr -d '\r'; }
  linux_info=$("$elf" --info "$work/info.icc" | facts)
  windows_info=$("$wine" "$exe" --info "$work/info.icc" | facts)
  [ "$linux_info" = "$windows_info" ] ||
    fail "--info of $(basename "$profile") differs: $(diff <(echo "$linux_info") <(echo "$windows_info") | head -5 | tr '\n' ' ')"
  grep -q '^device white: ' <<<"$windows_info" || fail "--info of $(basename "$profile") has no colour figures"
  checks=$((checks + 1))
done

# Installing goes to the Windows colour directory, and --list compares
# with the profiles there.
colour_dir="$WINEPREFIX/drive_c/windows/system32/spool/drivers/color"
colour_dir_shown='C:\windows\system32\spool\drivers\color'
rm -rf "$work/install" && mkdir "$work/install"
cp /usr/share/color/icc/colord/AdobeRGB1998.icc "$work/install/quillet-check.icc"
rm -f "$colour_dir/quillet-check.icc"
out=$(cd "$work/install" && "$wine" "$exe" --install quillet-check.icc)
[ "$out" = "installed: $colour_dir_shown\quillet-check.icc" ] || fail "--install printed '$out'"
cmp -s "$colour_dir/quillet-check.icc" "$work/install/quillet-check.icc" || fail "--install: no same copy in $colour_dir"
out=$(cd "$work/install" && "$wine" "$exe" --install quillet-check.icc)
[ "$out" = "already installed: $colour_dir_shown\quillet-check.icc" ] || fail "a second --install printed '$out'"
# The colour system copies it, never over another file of that name.
cp /usr/share/color/icc/colord/sRGB.icc "$work/install/quillet-taken.icc"
cp /usr/share/color/icc/colord/Gamma5000K.icc "$colour_dir/quillet-taken.icc"
said=$(cd "$work/install" && "$wine" "$exe" --install quillet-taken.icc 2>&1) && fail "--install over another file succeeded"
[[ $said == *"a file of that name exists already"* ]] || fail "--install over another file said '$said'"
cmp -s "$colour_dir/quillet-taken.icc" /usr/share/color/icc/colord/Gamma5000K.icc ||
  fail "--install replaced another file of that name"
rm -f "$colour_dir/quillet-taken.icc"
cp "$work/install/quillet-check.icc" "$work/install/other.icc"
out=$(cd "$work/install" && "$wine" "$exe" --list other.icc)
listed=$(printf 'duplicate: %s\\quillet-check.icc' "$colour_dir_shown") # a Windows path as it is
[[ $out == *"$listed"* ]] || fail "--list does not name the installed copy: '$out'"
# A rename there says first that Windows and other programs know its profiles by name.
said=$("$wine" "$exe" "$colour_dir_shown\quillet-check.icc" quillet-checked 2>&1 >/dev/null)
[[ $said == *"Windows and other programs know the profiles here by their file names"* ]] ||
  fail "a rename in the colour directory said '$said'"
[ -f "$colour_dir/quillet-checked.icc" ] || fail "the rename in the colour directory was not done"
rm -f "$colour_dir/quillet-check.icc" "$colour_dir/quillet-checked.icc"
checks=$((checks + 5))

# In a console of code page 437, Wine's default, a name beyond it reads
# as it is, not as its UTF-8 bytes in that code page ("╨£╨╛╨╜").
mkdir "$work/console"
cp /usr/share/color/icc/colord/sRGB.icc "$work/console/Монитор Café.icc"
console() { LANG=C.UTF-8 python3 "$root/tests/e2e/in_console.py" "$wine" "$@"; }
page=$(console cmd /c chcp)
shown=$(console "$exe" --list "$work/console")
[[ $page == *437* && $shown == *"Монитор Café.icc"* && $shown != *"╨"* ]] ||
  fail "a console of code page 437 ('$page') showed '$shown'"
checks=$((checks + 1))

echo "windows: $((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
