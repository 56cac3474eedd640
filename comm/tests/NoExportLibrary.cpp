// A loadable library that exports neither simulator entry point.
extern "C" __attribute__((visibility("default"))) int NotASimulator() { return 1; }
