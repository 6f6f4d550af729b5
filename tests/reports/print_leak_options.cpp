// The report window tests print, which loads the printing system's library.
// Once it is loaded, the sanitizer's own record of the threads' dynamically
// loaded storage can hold a block that is not mapped, and a leak check that
// walks that storage ends the program at its exit instead of reporting. In
// these tests the check does not walk it; what only such storage holds (the
// printing system's per-thread globals, suppressed with the test mains'
// other system libraries) is not a leak of ours.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
