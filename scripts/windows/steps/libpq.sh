# libpq for Windows from PostgreSQL's sources: only the client library and
# the headers a client needs, without SSL (the store's server is reached on
# the workshop's own network).
# In: SRC (the postgresql source tree), WORK, ROOT, JOBS.
cd "$WORK"
"$SRC/configure" --host=x86_64-w64-mingw32 --prefix="$ROOT" \
  CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar \
  --without-readline --without-zlib --without-icu --without-openssl \
  --without-gssapi --without-ldap --without-lz4 --without-zstd
make -C src/interfaces/libpq -j"$JOBS"
make -C src/include install
make -C src/interfaces/libpq install
