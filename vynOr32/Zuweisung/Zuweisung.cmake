# The allocation tests make their project folders with the demo project's folder writer.
target_link_libraries(vynor_zuweisung_test PRIVATE vyndemo)
target_include_directories(vynor_zuweisung_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Projekt/tests)

if(VYN_FUZZ)
  add_subdirectory(Zuweisung/fuzz)
endif()
