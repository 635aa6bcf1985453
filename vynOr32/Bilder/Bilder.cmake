# The JPEG picture codes through libjpeg.
find_package(JPEG REQUIRED)
target_link_libraries(vynor PRIVATE JPEG::JPEG)

# The picture tests lay out their PNG, GIF and JPEG files with the libraries themselves.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BILDER_PNG REQUIRED IMPORTED_TARGET libpng)
find_path(BILDER_GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(BILDER_GIF_LIBRARY NAMES gif REQUIRED)
target_include_directories(vynor_bilder_test PRIVATE ${BILDER_GIF_INCLUDE_DIR})
target_link_libraries(vynor_bilder_test PRIVATE PkgConfig::BILDER_PNG JPEG::JPEG ${BILDER_GIF_LIBRARY})

# The bitmap resource LOGO of the graphics cache tests.
vyn_add_resources(vynor_bilder_test Bilder/tests/data/bilder_test.rc)

# The libFuzzer target of the BMP reader and the archive form (configure with clang and
# -DVYN_FUZZ=ON; the library itself is then built for fuzzing).
if(VYN_FUZZ)
  add_executable(bmp_fuzz Bilder/fuzz/bmp_fuzz.cpp)
  target_compile_options(bmp_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(bmp_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(bmp_fuzz PRIVATE vynor)
endif()
