# The control tests use the platform tests' host window and injected input.
target_include_directories(vynor_xtwinlib_test PRIVATE ${PROJECT_SOURCE_DIR}/platform/tests)
