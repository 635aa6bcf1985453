# The holiday file lies in the program folder, where the scheduler storage reads it.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/Fahrplan/Feiertage.txt ${VYN_BIN_DIR}/Feiertage.txt COPYONLY)
# The storage's tests make their project folders with the demo project's folder writer.
target_link_libraries(vynor_fahrplan_test PRIVATE vyndemo)
target_include_directories(vynor_fahrplan_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Projekt/tests)
