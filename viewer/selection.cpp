// Selection rectangle and clipboard copy (filled in by the dialogs work).
#include "viewer.h"
