#pragma once
// Folders a test program reads its fixtures from: the test's data folder, the
// source root and the build root. Each test program defines them in a file the
// build generates; the tests name them through KORV_TEST_DATA_DIR,
// KORV_SOURCE_DIR and KORV_BINARY_DIR.
extern "C" {
extern const char* const korv_test_data_dir;
extern const char* const korv_source_dir;
extern const char* const korv_binary_dir;
}
