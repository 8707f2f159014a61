# SQLite for Windows: the single-file amalgamation is made on the host (its
# own cross build would run the tools it just built), then cross-compiled
# into sqlite3.dll with the options Debian builds its library with, so that
# the store behaves alike on both systems.
# In: SRC (the sqlite3 source tree), WORK, ROOT, JOBS.
flags=(-O2 -fno-strict-aliasing
  -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS
  -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY
  -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ALLOW_ROWID_IN_VIEW
  -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_LOAD_EXTENSION
  -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1
  -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25
  -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB
  -DSQLITE_MAX_VARIABLE_NUMBER=250000)

cd "$WORK"
# The amalgamation, on the host; the parser is generated with the same options.
CFLAGS="${flags[*]}" "$SRC/configure" --disable-tcl
make -j"$JOBS" sqlite3.c sqlite3.h sqlite3ext.h
version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' sqlite3.h)

# The Windows library: sqlite3.dll and its import library.
cc=x86_64-w64-mingw32-gcc-posix
$cc "${flags[@]}" -c sqlite3.c -o sqlite3.o
$cc -shared -o sqlite3.dll sqlite3.o -Wl,--out-implib,libsqlite3.dll.a

mkdir -p "$ROOT/bin" "$ROOT/lib/pkgconfig" "$ROOT/include"
cp sqlite3.dll "$ROOT/bin/"
cp libsqlite3.dll.a "$ROOT/lib/"
cp sqlite3.h sqlite3ext.h "$ROOT/include/"
cat > "$ROOT/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$ROOT
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
