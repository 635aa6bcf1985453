# The element tests lay out their records with the screen tests' byte helpers and make project
# folders with the demo project's folder writer.
target_link_libraries(vynor_dynele32_test PRIVATE vyndemo)
target_include_directories(vynor_dynele32_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Projekt/tests
                                                       ${CMAKE_CURRENT_SOURCE_DIR}/Screens/tests)
# The demo project's screens load with its simulation driver from the program folder.
add_dependencies(vynor_dynele32_test emudrv)
