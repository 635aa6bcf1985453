# The driver tests write their project folders with the demo project's folder writer.
target_link_libraries(vynor_treiber_test PRIVATE vyndemo)

# The recording test plug-in, beside the test program; a copy without the class-identifier
# export. The simulation plug-in is copied there for the tests that bind variables to it.
foreach(plugin recdrv recdrvnoclsid)
  add_library(${plugin} MODULE Treiber/tests/data/recdrv.cpp)
  target_link_libraries(${plugin} PRIVATE qvtools)
  set_target_properties(${plugin} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VYN_BIN_DIR}/vynortreiber)
  add_dependencies(vynor_treiber_test ${plugin})
endforeach()
vynor_copy_simulation_plugin(vynor_treiber_test ${VYN_BIN_DIR}/vynortreiber)
target_compile_definitions(recdrvnoclsid PRIVATE RECDRV_NO_CLSID)

if(VYN_FUZZ)
  add_subdirectory(Treiber/fuzz)
endif()
