# The driver tests write their project folders with the demo project's folder writer.
target_link_libraries(vynor_treiber_test PRIVATE vyndemo)
