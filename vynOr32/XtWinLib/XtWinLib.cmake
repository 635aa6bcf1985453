# The control tests use the platform tests' host window and injected input.
target_include_directories(vynor_xtwinlib_test PRIVATE ${PROJECT_SOURCE_DIR}/platform/tests)
# A button with a sound loads the sound plug-in from the program folder.
add_dependencies(vynor_xtwinlib_test WinMM)
# The tool pane tests' dialog template.
vyn_add_resources(vynor_xtwinlib_test XtWinLib/tests/data/xtwinlib_test.rc)

# The libFuzzer target of the double-list stream and grid file readers (configure with clang and
# -DVYN_FUZZ=ON).
if(VYN_FUZZ)
  add_executable(xtwinlib_fuzz XtWinLib/fuzz/xtwinlib_fuzz.cpp)
  target_compile_options(xtwinlib_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(xtwinlib_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(xtwinlib_fuzz PRIVATE vynor)
  # The table file reader.
  add_executable(hxtload_fuzz XtWinLib/fuzz/hxtload_fuzz.cpp)
  target_compile_options(hxtload_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(hxtload_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(hxtload_fuzz PRIVATE vynor)
endif()

# The demo project's report table is loaded by the tests.
target_link_libraries(vynor_xtwinlib_test PRIVATE vyndemo)
