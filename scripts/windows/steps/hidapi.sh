# hidapi for Windows (its winapi backend, the only one there).
# In: SRC (the hidapi source tree), WORK, ROOT, TOOLCHAIN, JOBS.
cmake -S "$SRC" -B "$WORK" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DBRX_WINDOWS_ROOT="$ROOT" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$ROOT" \
  -DBUILD_SHARED_LIBS=ON -DHIDAPI_BUILD_HIDTEST=OFF
cmake --build "$WORK" --parallel "$JOBS"
cmake --install "$WORK"
