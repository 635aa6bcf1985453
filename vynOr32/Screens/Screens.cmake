# The screen tests make their project folders with the demo project's folder writer.
target_link_libraries(vynor_screens_test PRIVATE vyndemo)
target_include_directories(vynor_screens_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Projekt/tests)
# Another program that posts a message to a screen window (messages between programs).
add_executable(bild_poster ${CMAKE_CURRENT_SOURCE_DIR}/Screens/tests/data/bild_poster.cpp)
target_link_libraries(bild_poster PRIVATE platform)
add_dependencies(vynor_screens_test bild_poster)
