# The element tests lay out their records with the screen tests' byte helpers and make project
# folders with the demo project's folder writer.
target_link_libraries(vynor_dynele32_test PRIVATE vyndemo)
target_include_directories(vynor_dynele32_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Projekt/tests
                                                       ${CMAKE_CURRENT_SOURCE_DIR}/Screens/tests)
# The demo project's screens load with its simulation driver from the program folder.
add_dependencies(vynor_dynele32_test emudrv)

# The ActiveX element tests register this server of a windowed and a windowless test control
# (libaktivxtestctl.so, beside the test program).
add_library(aktivxtestctl MODULE ${CMAKE_CURRENT_SOURCE_DIR}/Dynele32/tests/data/aktivx_testctl.cpp)
target_link_libraries(aktivxtestctl PRIVATE platform)
add_dependencies(vynor_dynele32_test aktivxtestctl)
target_include_directories(vynor_dynele32_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Dynele32/tests/data)
