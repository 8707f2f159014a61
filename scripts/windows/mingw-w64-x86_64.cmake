# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, which std::thread and std::mutex need).
#
# BRX_WINDOWS_ROOT is the folder the cross-built libraries are installed in
# (scripts/windows/build passes it); libraries and headers are looked up
# there and in MinGW's own folder only, never in the host's, so that a
# Linux library is never taken for a Windows one. Programs (moc, rcc, the
# host Qt's tools) are the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(BRX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRX_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${BRX_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${BRX_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile() projects read this file again: hand the root on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRX_WINDOWS_ROOT)
if(NOT BRX_WINDOWS_ROOT AND DEFINED ENV{BRX_WINDOWS_ROOT})
  set(BRX_WINDOWS_ROOT "$ENV{BRX_WINDOWS_ROOT}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${BRX_MINGW_TRIPLE})
if(BRX_WINDOWS_ROOT)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${BRX_WINDOWS_ROOT}")
  # pkg-config runs only while CMake configures: point it at the cross
  # libraries' .pc files and nowhere else.
  set(ENV{PKG_CONFIG_LIBDIR} "${BRX_WINDOWS_ROOT}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and other built programs run under wine.
find_program(BRX_WINE wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(BRX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${BRX_WINE}")
endif()
