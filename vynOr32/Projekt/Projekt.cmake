# Programs that the settings tests copy beside a VYNOR6.INI of their own, to see what a project
# reads from both settings files. They lie in a folder of their own and find the libraries in the
# build's program folder.
function(vynor_add_settings_probe name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE vynor)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VYN_BIN_DIR}/vynorprobe
                                           INSTALL_RPATH ${VYN_BIN_DIR})
  add_dependencies(vynor_projekt_test ${name})
endfunction()
vynor_add_settings_probe(vynor_settings_probe Projekt/tests/data/settings_probe.cpp)
vynor_add_settings_probe(vynor_rt_settings_probe Projekt/tests/data/settings_rt_probe.cpp)

# The project tests make their project folders with the demo project's folder writer.
target_link_libraries(vynor_projekt_test PRIVATE vyndemo)

if(VYN_FUZZ)
  add_subdirectory(Projekt/fuzz)
endif()
