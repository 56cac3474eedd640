#include <cstdio>

int main()
{
    std::puts("Framsey - 2.0.1");
    return 0;
}
