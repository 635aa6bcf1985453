# The interlocking tests make their project folders with the demo project's writer.
target_link_libraries(vynor_verrieg_test PRIVATE vyndemo)

if(VYN_FUZZ)
  add_subdirectory(Verrieg/fuzz)
endif()
