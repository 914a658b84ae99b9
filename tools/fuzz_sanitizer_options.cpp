// Address-sanitizer settings of the fuzz targets linked with libFuzzer.
//
// A freed block waits in the quarantine until that many bytes were freed
// after it, so that a late use of it is caught. With the default of 256 MB
// every allocation of a short run lands on memory not touched for a long
// time, and the page faults of that cost more than the run itself: a
// quarantine of 16 MB, many inputs' worth of frees, keeps use-after-free
// within an input and across the next inputs detectable at a fraction of the
// cost. Options given in ASAN_OPTIONS still win.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
