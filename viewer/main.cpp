// The executable's link to the platform: its resources and module name.
#include "viewer.h"
#include "w16/session.h"

const W16Resources* W16ProgramResources(void) {
    return &kelvaroResources;
}

LPCSTR W16ProgramModuleName(void) {
    return KELVARO_MODULE_NAME;
}
