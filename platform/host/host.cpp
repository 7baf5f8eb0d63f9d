// The session's current host, and the SDL host's absence in builds without it.
#include <cstdio>

#include "host/host.h"

static Host* currentHost = nullptr;

Host* hostCurrent() {
    return currentHost;
}

void hostSet(Host* host) {
    currentHost = host;
}

#ifndef W16_HAVE_SDL
Host* hostCreateSdl(char* error, size_t errorSize) {
    if (error && errorSize) snprintf(error, errorSize, "this build has no display support (built without SDL2)");
    return nullptr;
}
#endif
