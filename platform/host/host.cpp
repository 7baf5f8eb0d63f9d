// The session's current host.
#include "host/host.h"

static Host* currentHost = nullptr;

Host* hostCurrent() {
    return currentHost;
}

void hostSet(Host* host) {
    currentHost = host;
}
