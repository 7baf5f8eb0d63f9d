// Placeholder program until the viewer lands: says so instead of failing silently.
#include <cstdio>
int main() {
    std::fprintf(stderr, "kelvaro: the viewer is not built yet in this tree.\n");
    return 1;
}
