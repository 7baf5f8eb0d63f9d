// Leak accounting over whole sessions.
#include "harness.h"
