#include <cstdio>

int main() {
    std::puts("toybelt");
    return 0;
}
