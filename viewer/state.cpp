// The program's one state record.
#include "viewer.h"

ViewerState vs;

void resetViewerState(void) {
    vs = ViewerState{};  // value-initialised: every field zero
    vs.dibWidth = 512;
    vs.dibHeight = 424;
}
