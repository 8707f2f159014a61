# GoogleTest and GoogleMock for Windows, as static libraries so that the test
# programs need no DLL of theirs.
# In: SRC (the googletest source tree), WORK, ROOT, TOOLCHAIN, JOBS.
cmake -S "$SRC" -B "$WORK" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DBRX_WINDOWS_ROOT="$ROOT" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$ROOT" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
cmake --build "$WORK" --parallel "$JOBS"
cmake --install "$WORK"
