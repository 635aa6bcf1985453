# The user tests lay out their records with the screen tests' byte helpers and make project
# folders with the demo project's folder writer.
target_link_libraries(vynor_users_test PRIVATE vyndemo)
target_include_directories(vynor_users_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Projekt/tests
                                                    ${CMAKE_CURRENT_SOURCE_DIR}/Screens/tests)
