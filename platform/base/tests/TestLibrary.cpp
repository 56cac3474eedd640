// Loaded by the dynamic-library test.
extern "C" __attribute__((visibility("default"))) int PlatformBaseTestAnswer(int value)
{
    return value * 2 + 1;
}
