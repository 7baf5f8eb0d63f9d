// Compiled by the walls tests with the include folders of one module or
// program: PROBE_HEADER must be found only where the layers allow it.
#include PROBE_HEADER
