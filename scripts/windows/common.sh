# Helpers of scripts/windows/build: fetching Debian source packages into the
# cache and running one step under its own time limit with its own log.
# Sourced, not run.

# Adds a deb-src entry for each archive and suite the machine's apt already
# uses for binary packages (so no host is named here), then updates the lists.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/brx-windows-src.sources
  if apt-cache showsrc hidapi 2>/dev/null | grep -q '^Package:'; then
    return 0
  fi
  local f
  : > "$list.tmp"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$list" ] || continue
    # Only enabled deb822 stanzas with the Debian archive keyring, which are
    # the Debian archive's own; their Types line becomes deb-src.
    awk 'BEGIN{RS="";ORS="\n\n"} /Signed-By: \/usr\/share\/keyrings\/debian-archive-keyring.gpg/ && !/Enabled: no/ {
           sub(/Types: deb\n/, "Types: deb-src\n"); print }' "$f" >> "$list.tmp"
  done
  # One-line entries of /etc/apt/sources.list, the older form.
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "${list%.sources}.list"
    [ -s "${list%.sources}.list" ] || rm -f "${list%.sources}.list"
  fi
  if [ -s "$list.tmp" ]; then mv "$list.tmp" "$list"; else rm -f "$list.tmp"; fi
  apt-get update -qq
}

# Fetches source package $1 into the cache once and prints the version it
# got. The newest version the archives list comes first; one whose files the
# archive no longer serves is passed over for the next.
#
# apt-get source checks the .dsc against the archive's signed index and
# dpkg-source checks every file against the .dsc's hashes; neither check is
# switched off here, and the SHA-256 sums are checked once more on each use so
# that a changed cache is noticed too.
resolve_source() {
  local pkg=$1 version dir
  for version in $(apt-cache showsrc --only-source "$pkg" 2>/dev/null | sed -n 's/^Version: //p' \
                   | sort -u | sort -r -V); do
    version=${version#*:}
    dir="$cache/src/${pkg}_$version"
    # Remove the marker to try such a version again.
    [ -f "$dir.unavailable" ] && continue
    if [ ! -f "$dir/.fetched" ]; then
      rm -rf "$dir" && mkdir -p "$dir" "$cache/logs"
      # A fetch, like every step, logs to the cache and has a time limit.
      echo "== fetching the source package $pkg $version (log $cache/logs/fetch-$pkg.log)" >&2
      if ! (cd "$dir" && timeout --kill-after=30 "${BRX_FETCH_LIMIT:-1800}" apt-get source -q "$pkg=$version") \
           >> "$cache/logs/fetch-$pkg.log" 2>&1; then
        echo "$pkg $version: not to be had, trying an older version (see the log)" >&2
        rm -rf "$dir"
        touch "$dir.unavailable"
        continue
      fi
      touch "$dir/.fetched"
    fi
    (cd "$dir" && check_dsc_hashes "${pkg}_$version.dsc") >&2 || return 1
    echo "$version"
    return 0
  done
  echo "no version of source package $pkg could be fetched" >&2
  return 1
}

# The unpacked tree of source package $1 at version $2 (fetched before).
source_tree() {
  find "$cache/src/$1_$2" -mindepth 1 -maxdepth 1 -type d | head -n1
}

check_dsc_hashes() {
  local dsc=$1
  awk '/^Checksums-Sha256:/{on=1;next} /^[^ ]/{on=0} on && NF==3 {print $1"  "$3}' "$dsc" > "$dsc.sha256"
  [ -s "$dsc.sha256" ] || { echo "no SHA-256 sums in $dsc" >&2; return 1; }
  sha256sum --quiet -c "$dsc.sha256"
}

# run_step NAME SECONDS COMMAND...: runs COMMAND at the lowest priority,
# killed with all its children after SECONDS, its output in the cache's
# logs/NAME.log; the step's time goes to logs/steps.log.
run_step() {
  local name=$1 limit=$2; shift 2
  local log="$cache/logs/$name.log" start=$SECONDS rc=0
  mkdir -p "$cache/logs"
  echo "== $name: started $(date -u +%H:%M:%S) UTC, limit ${limit} s, log $log"
  timeout --kill-after=30 "$limit" nice -n 19 "$@" > "$log" 2>&1 || rc=$?
  local took=$((SECONDS - start))
  echo "$(date -u +%FT%TZ) $name rc=$rc ${took}s" >> "$cache/logs/steps.log"
  if [ "$rc" -ne 0 ]; then
    [ "$rc" -eq 124 ] && echo "== $name: over its time limit of ${limit} s"
    echo "== $name: failed (exit $rc) after ${took} s; the log's last lines:"
    tail -n 40 "$log"
    return "$rc"
  fi
  echo "== $name: done in ${took} s"
}
