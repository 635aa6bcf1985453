# The network tests register the tools library's test service object under NetSrv's class
# identifier and write their project folders with the demo project's folder writer.
add_dependencies(vynor_netz_test netsrvdouble)
target_link_libraries(vynor_netz_test PRIVATE vyndemo)

# The runtime on the network: the application host of the multi-computer tests, the whole
# runtime on the demo project in a folder of its own like the service's host programs.
add_executable(vynnetapphost Netz/tests/data/netapphost.cpp Netz/tests/data/netapphost_netsend.cpp
                             Netz/tests/data/netapphost_scheduler.cpp)
target_link_libraries(vynnetapphost PRIVATE vynor vyndemo)
set_target_properties(vynnetapphost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VYN_BIN_DIR}/vynnetapphost
                                               INSTALL_RPATH ${VYN_BIN_DIR})
add_dependencies(vynor_netz_test vynnetapphost vynnetd emudrv OEM RENGLICE)
target_include_directories(vynor_netz_test PRIVATE ${PROJECT_SOURCE_DIR}/vynnetd/tests)
# The WAN tests write the program's settings file.
vyn_run_tests_in_own_program_folder(vynor_netz_test)
