// Built into every program of a -DQM_SANITIZE=ON build: the sanitizers'
// start-up options, which ASAN_OPTIONS and UBSAN_OPTIONS in the environment
// override. Memory errors and undefined behaviour stop the program; leaks
// are not checked by default, since Qt, Mesa and Open CASCADE keep
// allocations for the life of the process (the fuzz targets check leaks).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
