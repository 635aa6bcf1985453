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
add_dependencies(vynor_treiber_test emudrv)
add_custom_command(TARGET vynor_treiber_test POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:emudrv> ${VYN_BIN_DIR}/vynortreiber/
  VERBATIM)
target_compile_definitions(recdrvnoclsid PRIVATE RECDRV_NO_CLSID)
