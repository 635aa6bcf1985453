# The recipe table's tests use the platform tests' message helpers.
target_include_directories(vynor_rgm_test PRIVATE ${PROJECT_SOURCE_DIR}/platform/tests)
