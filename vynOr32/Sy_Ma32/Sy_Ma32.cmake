# The math driver's end-to-end test makes its project folder with the demo project's folder writer.
target_link_libraries(vynor_sy_ma32_test PRIVATE vyndemo)
