# The end-to-end tests make their project folders with the demo project's folder writer.
target_link_libraries(vynor_sy_ma32_test PRIVATE vyndemo)
