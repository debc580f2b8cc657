// Sanitizer builds only: shared libraries stay loaded until the process ends, and LeakSanitizer
// knows the one system library that keeps memory to the end. Compiled into the game binary and
// into each test program, so that a windowed run under AddressSanitizer exits 0 as a test does.
//
// LeakSanitizer looks for leaks at exit. A library unloaded before then (SDL unloads the GL
// library, Mesa its driver) takes with it the globals that still pointed at its allocations,
// and the addresses in its stacks can no longer be named: its own bookkeeping then shows up as
// leaks of "<unknown module>" that no suppression can match. Built into each program itself: a
// member of an archive would be linked only if the program called dlclose itself, and this
// definition must replace the C library's for every library it loads.
#if defined(__SANITIZE_ADDRESS__)
#define BL_KEEP_LIBRARIES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BL_KEEP_LIBRARIES_LOADED 1
#endif
#endif

#ifdef BL_KEEP_LIBRARIES_LOADED
extern "C" int dlclose(void*) { return 0; }

// System libraries only, matched by module name, so that a leak in our own code is still
// reported. libdbus: SDL talks to the session bus (screensaver, input methods); libdbus keeps
// some of that memory to the end of the process. (tests/support/lsan.supp says the same for
// runs that set LSAN_OPTIONS.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
