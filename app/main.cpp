#include <cstdio>

int main()
{
    std::puts("pennaquil");
    return 0;
}
