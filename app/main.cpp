#include <cstdio>

int main() {
    std::puts("wrenly: nothing to play yet");
    return 0;
}
