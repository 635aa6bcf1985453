# The project automation object's tests load projects written by the demo project's folder writer.
target_link_libraries(vynor_ridira32_test PRIVATE vyndemo)
# The script host's tests run their tasks in the JScript engine.
add_dependencies(vynor_ridira32_test jscript)
