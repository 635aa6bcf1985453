# The screen tests make their project folders with the demo project's folder writer.
target_link_libraries(vynor_screens_test PRIVATE vyndemo)
target_include_directories(vynor_screens_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Projekt/tests)
# Another program that posts a message to a screen window (messages between programs).
add_executable(bild_poster ${CMAKE_CURRENT_SOURCE_DIR}/Screens/tests/data/bild_poster.cpp)
target_link_libraries(bild_poster PRIVATE platform)
add_dependencies(vynor_screens_test bild_poster)
# The libFuzzer target of the screen file's and the binary image's document stream (configure
# with clang and -DVYN_FUZZ=ON).
if(VYN_FUZZ)
  add_executable(screen_file_fuzz Screens/fuzz/screen_file_fuzz.cpp)
  target_compile_options(screen_file_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(screen_file_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(screen_file_fuzz PRIVATE vynor)
endif()
