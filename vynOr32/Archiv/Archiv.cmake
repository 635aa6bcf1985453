# The libFuzzer target of the archive file reader (configure with clang and -DVYN_FUZZ=ON).
if(VYN_FUZZ)
  add_executable(archiv_file_fuzz Archiv/fuzz/archiv_file_fuzz.cpp)
  target_compile_options(archiv_file_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(archiv_file_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(archiv_file_fuzz PRIVATE vynor)
endif()
