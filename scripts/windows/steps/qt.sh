# qtbase for Windows from Debian's qt6-base sources, against the host's Qt of
# the same version for its build tools (moc, rcc, uic). Only what the program
# and its tests use: Core, Gui, Widgets, Network (TLS through Schannel), Sql
# with the SQLite (the one built before, not a bundled copy, which the Debian
# sources lack) and PostgreSQL drivers, PrintSupport, Test, the windows and
# offscreen platforms, the png and jpeg image formats.
# In: SRC (the qt6-base source tree), WORK, ROOT, TOOLCHAIN, JOBS.
cd "$WORK"
# Known facts of these sources: the tablet support's sources are not in the
# Debian tree, hence no tablet events; -no-direct2d does not link in 6.4.2,
# so the direct2d platform is built too.
"$SRC/configure" -prefix "$ROOT" -qt-host-path /usr -xplatform win32-g++ \
  -release -shared -opensource -confirm-license \
  -nomake examples -nomake tests \
  -no-feature-tabletevent \
  -no-opengl -no-dbus -no-icu -no-glib -no-fontconfig -no-zstd \
  -qt-zlib -qt-pcre -qt-freetype -qt-harfbuzz -qt-libpng -qt-libjpeg \
  -no-gif -no-ico \
  -no-openssl -schannel \
  -sql-sqlite -system-sqlite -sql-psql \
  -no-sql-odbc -no-sql-mysql -no-sql-ibase -no-sql-oci -no-sql-db2 \
  -no-feature-concurrent -no-feature-xml -no-feature-sql-odbc \
  -no-feature-vulkan \
  -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DBRX_WINDOWS_ROOT="$ROOT" \
  -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
  -DSQLite3_INCLUDE_DIR="$ROOT/include" -DSQLite3_LIBRARY="$ROOT/lib/libsqlite3.dll.a" \
  -DPostgreSQL_INCLUDE_DIR="$ROOT/include" -DPostgreSQL_LIBRARY="$ROOT/lib/libpq.a"
cmake --build . --parallel "$JOBS"
cmake --install .
