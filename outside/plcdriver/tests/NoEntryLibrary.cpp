// A library under the driver naming pattern that is no driver.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 7; }
