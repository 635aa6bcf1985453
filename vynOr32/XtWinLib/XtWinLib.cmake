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

# The printer tests build the application object, as the runtime's own tests do: they run in a
# program of their own under the runtime's test lock, apart from the control tests.
add_executable(vynor_xtwinlib_printer_test XtWinLib/tests/printer/hxprinter_test.cpp)
target_link_libraries(vynor_xtwinlib_printer_test PRIVATE vynor GTest::gtest GTest::gmock GTest::gtest_main)
target_link_libraries(vynor_xtwinlib_printer_test PRIVATE -Wl,--push-state,--no-as-needed RENGLICE -Wl,--pop-state)
target_include_directories(vynor_xtwinlib_printer_test PRIVATE ${PROJECT_SOURCE_DIR}/qvtools/tests
                           ${PROJECT_SOURCE_DIR}/platform/tests ${CMAKE_CURRENT_SOURCE_DIR}/XtWinLib/tests)
gtest_discover_tests(vynor_xtwinlib_printer_test WORKING_DIRECTORY ${VYN_BIN_DIR} DISCOVERY_TIMEOUT 60
                     PROPERTIES ${VYN_TEST_PROPERTIES} RESOURCE_LOCK vynrun)
