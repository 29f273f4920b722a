# libpng and zlib for a board, compiled from Debian's source packages that
# tools/mcu.sh fetches into QD50_MCU_THIRD_PARTY (libpng/ and zlib/). They
# take the names the desktop's find_package gives, so the firmware links
# them the same way. Only what the firmware uses: no gz* file functions, no
# libpng examples or tests.
set(QD50_MCU_THIRD_PARTY "" CACHE PATH "Folder holding the libpng and zlib sources")
set(png_src ${QD50_MCU_THIRD_PARTY}/libpng)
set(zlib_src ${QD50_MCU_THIRD_PARTY}/zlib)
if(NOT EXISTS ${png_src}/png.c OR NOT EXISTS ${zlib_src}/inflate.c)
  message(FATAL_ERROR "libpng or zlib sources missing under '${QD50_MCU_THIRD_PARTY}' (run tools/mcu.sh deps)")
endif()

add_library(qd50_zlib STATIC
  ${zlib_src}/adler32.c ${zlib_src}/compress.c ${zlib_src}/crc32.c ${zlib_src}/deflate.c
  ${zlib_src}/infback.c ${zlib_src}/inffast.c ${zlib_src}/inflate.c ${zlib_src}/inftrees.c
  ${zlib_src}/trees.c ${zlib_src}/uncompr.c ${zlib_src}/zutil.c)
target_include_directories(qd50_zlib SYSTEM PUBLIC ${zlib_src})
target_compile_options(qd50_zlib PRIVATE -w)

# The library's own prebuilt configuration (the full feature set the desktop
# package is built with).
configure_file(${png_src}/scripts/pnglibconf.h.prebuilt
  ${CMAKE_BINARY_DIR}/third_party/png/pnglibconf.h COPYONLY)
add_library(qd50_png STATIC
  ${png_src}/png.c ${png_src}/pngerror.c ${png_src}/pngget.c ${png_src}/pngmem.c
  ${png_src}/pngpread.c ${png_src}/pngread.c ${png_src}/pngrio.c ${png_src}/pngrtran.c
  ${png_src}/pngrutil.c ${png_src}/pngset.c ${png_src}/pngtrans.c ${png_src}/pngwio.c
  ${png_src}/pngwrite.c ${png_src}/pngwtran.c ${png_src}/pngwutil.c)
target_include_directories(qd50_png SYSTEM PUBLIC ${png_src} ${CMAKE_BINARY_DIR}/third_party/png)
target_compile_options(qd50_png PRIVATE -w)
target_link_libraries(qd50_png PUBLIC qd50_zlib)

add_library(ZLIB::ZLIB ALIAS qd50_zlib)
add_library(PNG::PNG ALIAS qd50_png)
