# The lock engine's tests make their project folders with the demo project's writer; the command
# element's tests use the element tests' fixture, which lays records out with the screen tests'
# byte helpers.
target_link_libraries(vynor_energy_test PRIVATE vyndemo)
target_include_directories(vynor_energy_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Projekt/tests
                                                     ${CMAKE_CURRENT_SOURCE_DIR}/Screens/tests)
