// BMP export (filled in by the dialogs work).
#include "viewer.h"
