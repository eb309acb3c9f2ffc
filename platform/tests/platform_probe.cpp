// A tiny run-time loaded library for the library tests.
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT int Probe_Answer() { return 42; }
PROBE_EXPORT const char* Probe_Name() { return "platform_probe"; }

// Not exported: binding it must fail.
extern "C" int Probe_Hidden() { return 7; }
