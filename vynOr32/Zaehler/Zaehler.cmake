# The counter group tests run on project folders written by the demo project's folder writer.
target_link_libraries(vynor_zaehler_test PRIVATE vyndemo)
target_include_directories(vynor_zaehler_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Projekt/tests
                                                       ${CMAKE_CURRENT_SOURCE_DIR}/Variablen/tests)
