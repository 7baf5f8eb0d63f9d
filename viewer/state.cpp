// The program's one state record.
#include <cstring>

#include "viewer.h"

ViewerState vs;

void resetViewerState(void) {
    std::memset(&vs, 0, sizeof vs);
    vs.dibWidth = 512;
    vs.dibHeight = 424;
}
