// Sanitizer builds only: shared libraries stay loaded until the process ends.
//
// LeakSanitizer looks for leaks at exit. A library unloaded before then (SDL unloads the GL
// library, Mesa its driver) takes with it the globals that still pointed at its allocations,
// and the addresses in its stacks can no longer be named: its own bookkeeping then shows up as
// leaks of "<unknown module>" that no suppression can match. Built into each test program
// itself: a member of the support archive would be linked only if the program called dlclose
// itself, and this definition must replace the C library's for every library it loads.
#if defined(__SANITIZE_ADDRESS__)
#define BL_KEEP_LIBRARIES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BL_KEEP_LIBRARIES_LOADED 1
#endif
#endif

#ifdef BL_KEEP_LIBRARIES_LOADED
extern "C" int dlclose(void*) { return 0; }
#endif
