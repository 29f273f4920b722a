# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix
# threads flavour, which C++ threads and std::chrono's steady clock need).
# QD50_WIN_PREFIX names the folder holding the cross-built SDL2, libpng,
# zlib and GoogleTest (tools/windows.sh builds it and passes it on).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QD50_WIN_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QD50_WIN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QD50_WIN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QD50_WIN_TRIPLE}-windres)
set(CMAKE_AR ${QD50_WIN_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${QD50_WIN_TRIPLE}-ranlib CACHE FILEPATH "")

# Keep the prefix for try_compile projects too.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QD50_WIN_PREFIX)
if(NOT QD50_WIN_PREFIX AND DEFINED ENV{QD50_WIN_PREFIX})
  set(QD50_WIN_PREFIX $ENV{QD50_WIN_PREFIX})
endif()

# Libraries, headers and packages only from the cross prefix (where
# tools/windows.sh also puts the header-only CLI11 and nlohmann/json) and the
# compiler's own sysroot, never the build machine's /usr; programs (python,
# the host's tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH ${QD50_WIN_PREFIX} /usr/${QD50_WIN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in: the programs run on a Windows machine that has
# nothing but its own system libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs and tools run under Wine on the build machine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
