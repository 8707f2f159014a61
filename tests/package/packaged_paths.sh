#!/usr/bin/env bash
# Installs the build as the Debian package does (prefix /usr, into a staging
# folder) and checks that every path under the prefix that an installed file
# names (the menu entry's launcher, say) is itself installed: a file that
# points outside the package points at nothing on the user's machine.
set -euo pipefail
build="$1"
prefix=/usr
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null

[ -f "$stage$prefix/share/applications/brx-terminal.desktop" ] || { echo "no menu entry installed"; exit 1; }
grep -q "^Exec=$prefix/bin/brx-terminal-start\$" "$stage$prefix/share/applications/brx-terminal.desktop" ||
  { echo "the menu entry does not start $prefix/bin/brx-terminal-start:"; grep '^Exec' "$stage$prefix/share/applications/brx-terminal.desktop"; exit 1; }

# The program and the commands the user guide tells the user to run.
for program in BrX-Terminal brx-terminal-start brx-makestore brx-import brx-diagnose; do
  [ -x "$stage$prefix/bin/$program" ] || { echo "$prefix/bin/$program is not installed"; exit 1; }
done

failed=0
checked=0
while IFS= read -r -d '' file; do
  # Text files only: the programs are checked by running them elsewhere.
  grep -Iq . "$file" || continue
  while IFS= read -r path; do
    checked=$((checked + 1))
    if [ ! -e "$stage$path" ]; then
      echo "${file#"$stage"} names $path, which the package does not hold"
      failed=1
    fi
  done < <(grep -oE "(^|[^A-Za-z0-9_.~/-])$prefix/[A-Za-z0-9_./+-]+" "$file" | sed -E "s|^[^/]*||; s|[.]+\$||" | sort -u)
done < <(find "$stage" -type f -print0)

[ "$checked" -gt 0 ] || { echo "no installed file names a path under $prefix: the check saw nothing"; exit 1; }
exit "$failed"
