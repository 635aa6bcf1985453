# The tests of a driver plug-in: one program from <folder>/tests/*_test.cpp, linked with the
# plug-in's protocol part (core), with the plug-in's resources among its own (the framework's
# texts). It runs as the runtime from a folder of its own, with its own VYNOR6.INI and a copy of
# the plug-in, one test at a time, because the tests share that settings file.
function(vyn_add_driver_tests plugin core rc)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  set(test ${plugin}_test)
  add_executable(${test} ${sources})
  target_link_libraries(${test} PRIVATE ${core} adstestserver GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${test} PRIVATE ${PROJECT_SOURCE_DIR}/DrvKit32/tests ${PROJECT_SOURCE_DIR}/platform/tests
                                             ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  vyn_add_resources(${test} ${rc} ${PROJECT_SOURCE_DIR}/DrvKit32)
  set(dir ${VYN_BIN_DIR}/${test}.d)
  set_target_properties(${test} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir} BUILD_RPATH "$ORIGIN/.." INSTALL_RPATH "$ORIGIN/..")
  add_dependencies(${test} ${plugin})
  add_custom_command(TARGET ${test} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> ${dir}/
    VERBATIM)
  gtest_discover_tests(${test} WORKING_DIRECTORY ${dir} DISCOVERY_TIMEOUT 60
    PROPERTIES RUN_SERIAL TRUE ${VYN_TEST_PROPERTIES})
endfunction()
