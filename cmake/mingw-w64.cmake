# Cross-building for 64-bit Windows with MinGW-w64 (its posix thread model, which
# std::thread and std::mutex need). ZUNVELO_WINDOWS_PREFIX is the folder of the libraries
# built for Windows by tools/windows/build-prefix.sh; test programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZUNVELO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZUNVELO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZUNVELO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZUNVELO_MINGW_TRIPLET}-windres)

if(NOT ZUNVELO_WINDOWS_PREFIX AND DEFINED ENV{ZUNVELO_WINDOWS_PREFIX})
  set(ZUNVELO_WINDOWS_PREFIX $ENV{ZUNVELO_WINDOWS_PREFIX})
endif()
# try_compile reads this file again in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZUNVELO_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${ZUNVELO_MINGW_TRIPLET} ${ZUNVELO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(ZUNVELO_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${ZUNVELO_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# Every library in the prefix is static, and so are the programs: they run from any
# folder without DLLs beside them. ICU's headers must know they are not importing.
set(CMAKE_C_FLAGS_INIT "-DU_STATIC_IMPLEMENTATION")
set(CMAKE_CXX_FLAGS_INIT "-DU_STATIC_IMPLEMENTATION")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run.sh)
