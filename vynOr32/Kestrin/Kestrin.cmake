# The soft-PLC tests run the demo project in process: the folder writer, the simulation
# plug-in beside the test program, and the tests' own soft-PLC runtime program KESTRINRT, which
# the runtime starts from its program folder. No soft-PLC program ships with the product.
target_link_libraries(vynor_kestrin_test PRIVATE vyndemo)
vynor_copy_simulation_plugin(vynor_kestrin_test ${VYN_BIN_DIR}/vynorkestrin)
add_executable(KESTRINRT Kestrin/tests/peer/KestrinPeer.cpp)
target_link_libraries(KESTRINRT PRIVATE platform)
set_target_properties(KESTRINRT PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VYN_BIN_DIR}/vynorkestrin
                                           INSTALL_RPATH "$ORIGIN;${VYN_BIN_DIR}")
add_dependencies(vynor_kestrin_test KESTRINRT)
