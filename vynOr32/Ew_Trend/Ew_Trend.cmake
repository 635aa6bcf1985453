# The libFuzzer target of the trend diagram's record (configure with clang and -DVYN_FUZZ=ON;
# the library itself is then built for fuzzing).
if(VYN_FUZZ)
  add_executable(diagram_fuzz Ew_Trend/fuzz/diagram_fuzz.cpp)
  target_compile_options(diagram_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(diagram_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(diagram_fuzz PRIVATE vynor)
endif()
