# The network tests register the tools library's test service object under NetSrv's class
# identifier and write their project folders with the demo project's folder writer.
add_dependencies(vynor_netz_test netsrvdouble)
target_link_libraries(vynor_netz_test PRIVATE vyndemo)
