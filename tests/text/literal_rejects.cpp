// Must not compile: "é" has no CP932 code (see CMakeLists.txt).
#include "w16/sjis.h"

const char* rejected = SJ("caf\u00e9");
