# The driver tests write their project folders with the demo project's folder writer.
target_link_libraries(vynor_treiber_test PRIVATE vyndemo)

# The recording test plug-in, beside the programs; a copy without the class-identifier export.
foreach(plugin recdrv recdrvnoclsid)
  add_library(${plugin} MODULE Treiber/tests/data/recdrv.cpp)
  target_link_libraries(${plugin} PRIVATE qvtools)
  set_target_properties(${plugin} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VYN_BIN_DIR})
  add_dependencies(vynor_treiber_test ${plugin})
endforeach()
target_compile_definitions(recdrvnoclsid PRIVATE RECDRV_NO_CLSID)
