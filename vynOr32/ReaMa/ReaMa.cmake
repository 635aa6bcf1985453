# The matrix file tests make their project folders with the demo project's folder writer.
target_link_libraries(vynor_reama_test PRIVATE vyndemo)
