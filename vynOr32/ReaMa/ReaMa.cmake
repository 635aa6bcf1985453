# The matrix file tests make their project folders with the demo project's folder writer.
target_link_libraries(vynor_reama_test PRIVATE vyndemo)

# The libFuzzer target of the matrix file reader (configure with clang and -DVYN_FUZZ=ON).
if(VYN_FUZZ)
  add_executable(remas_fuzz ReaMa/fuzz/remas_fuzz.cpp)
  target_compile_options(remas_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(remas_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(remas_fuzz PRIVATE vynor)
endif()
