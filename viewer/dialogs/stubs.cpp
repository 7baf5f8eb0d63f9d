// Temporary stand-in for the BMP export until its unit lands: every export fails.
#include "viewer.h"

INT writeBmpFile(LPCSTR, OFSTRUCT*) { return -1; }
