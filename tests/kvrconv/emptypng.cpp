// The start-up yardstick: a C++ program that does nothing but is linked with
// libpng, as small a converter as could be.
#include <png.h>

int main() {
    return png_access_version_number() ? 0 : 1;
}
