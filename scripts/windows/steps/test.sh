# Runs every cross-built GoogleTest program under wine64, one after the other,
# each in a wine prefix of the cache's own and under a time limit, and sums up.
# Debian's wine drops the host's QT_* variables: they are handed over as
# WINEQT_*, which wine passes on as QT_*.
# In: BUILD, ROOT, HERE; PER_TEST_LIMIT (seconds, default 300).
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
cache_dir=$(cd "$ROOT/.." && pwd)
export WINEPREFIX="$cache_dir/wine"
export WINEDEBUG=-all
export WINEARCH=win64
# Windows paths of the folders the DLLs are in: Qt and the other libraries,
# and MinGW's runtime (libstdc++, libgcc, winpthread).
winpath() { echo "Z:${1//\//\\}"; }
gcc_dll_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_dll=$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)
export WINEPATH="$(winpath "$ROOT/bin");$(winpath "$gcc_dll_dir");$(winpath "$(dirname "$pthread_dll")")"
export WINEQT_QPA_PLATFORM=offscreen
# The offscreen platform reads its fonts from one folder (no font service):
# the ones the screens and the report ask for, as on Linux, gathered in one.
font_dir="$cache_dir/fonts"
mkdir -p "$font_dir"
for f in /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation2/*.ttf; do
  [ -e "$f" ] && ln -sf "$f" "$font_dir/"
done
export WINEQT_QPA_FONTDIR="$(winpath "$font_dir")"
export WINEQT_PLUGIN_PATH="$(winpath "$ROOT/plugins")"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the wine prefix $WINEPREFIX"
  "$wine" wineboot --init
  wineserver=/usr/lib/wine/wineserver64
  [ -x "$wineserver" ] || wineserver=$(command -v wineserver)
  "$wineserver" -w
fi

limit=${PER_TEST_LIMIT:-300}
passed=() failed=()
cd "$BUILD/bin"
for exe in test_*.exe; do
  [ -e "$exe" ] || { echo "no test programs in $BUILD/bin"; exit 1; }
  name=${exe%.exe}
  echo "=== $name"
  rc=0
  timeout --kill-after=30 "$limit" "$wine" "$exe" --gtest_brief=1 > "$BUILD/$name.wine.log" 2>&1 || rc=$?
  grep -E '^\[  (PASSED|FAILED)  \]|^\[  SKIPPED \]|^\[==========\]' "$BUILD/$name.wine.log" || true
  # Wine's debugger ends a crashed program with exit code 0: a program passes
  # only when GoogleTest said so at its end and nothing failed or crashed.
  log="$BUILD/$name.wine.log"
  if grep -q '^Unhandled exception' "$log"; then
    failed+=("$name (crashed)")
  elif [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    failed+=("$name (over ${limit} s)")
  elif [ "$rc" -eq 0 ] && grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log"; then
    passed+=("$name")
  else
    failed+=("$name (exit $rc)")
  fi
done
echo
echo "Test programs passed under wine: ${passed[*]:-none}"
echo "Test programs failed under wine: ${failed[*]:-none}"
echo "Each program's output: $BUILD/<program>.wine.log"
echo "${#passed[@]} passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
