# QCustomPlot for Windows against the cross-built Qt, with the CMake package
# (QCustomPlotQt6) that Debian's sources add, as on Linux.
# In: SRC (the qcustomplot source tree), WORK, ROOT, TOOLCHAIN, JOBS.
cmake -S "$SRC" -B "$WORK" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DBRX_WINDOWS_ROOT="$ROOT" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$ROOT" \
  -DBUILD_SHARED_LIBS=ON -DUSE_QT_VERSION=6
cmake --build "$WORK" --parallel "$JOBS"
cmake --install "$WORK"
# A program using the DLL must see its classes as imported (their static
# data, the meta-objects, too); the package does not say so by itself.
config="$ROOT/lib/cmake/QCustomPlotQt6/QCustomPlotQt6Config.cmake"
cat >> "$config" <<'CMAKE'
if(TARGET QCustomPlotQt6::QCustomPlotQt6)
  set_property(TARGET QCustomPlotQt6::QCustomPlotQt6 APPEND PROPERTY
    INTERFACE_COMPILE_DEFINITIONS QCUSTOMPLOT_USE_LIBRARY)
endif()
CMAKE
