// Settings files in every state.
#include "harness.h"
