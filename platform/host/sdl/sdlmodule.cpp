// The SDL host module's one entry point, which libw16 looks up by name.
#include "host/host.h"

extern "C" __attribute__((visibility("default"))) Host* w16HostSdlCreate(char* error, size_t errorSize) {
    return hostCreateSdl(error, errorSize);
}
