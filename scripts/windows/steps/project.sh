# The project for Windows: BrX-Terminal, brx-makestore, brx-import,
# brx-diagnose and the tests, against the libraries in ROOT. What has no
# Windows library yet is switched off: the old tables' reader (pxlib) and
# QtKeychain (the credential manager is asked directly); the benchmarks too,
# whose library is not built here.
# In: REPO, BUILD, ROOT, TOOLCHAIN, JOBS.
cmake -S "$REPO" -B "$BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DBRX_WINDOWS_ROOT="$ROOT" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DBRX_WITH_PARADOX=OFF -DBRX_WITH_QTKEYCHAIN=OFF \
  -DBRX_BUILD_TESTS=ON -DBRX_BUILD_BENCH=OFF
# Everything that compiles is built, so that the log shows every failure at once.
cmake --build "$BUILD" --parallel "$JOBS" -- -k 0
