// Sessions: which host shows the windows, and running a program's WinMain.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "kernel/clock.h"
#include "user/user_internal.h"
#include "w16/kernel.h"
#include "w16/resource.h"
#include "w16/session.h"

static Host* sessionHost = nullptr;

// W16_HOST=headless chooses the headless host; anything else the SDL one.
static INT hostFromEnvironment(void) {
    const char* name = getenv("W16_HOST");
    if (name && strcmp(name, "headless") == 0) return W16_HOST_HEADLESS;
    return W16_HOST_SDL;
}

// GetTickCount follows the session's host, as message times and timers do:
// a headless session then runs on its virtual clock alone.
static DWORD hostTicks(void) {
    return sessionHost->now();
}

static Host* openHost(INT kind) {
    if (kind == W16_HOST_AUTO) kind = hostFromEnvironment();
    if (kind == W16_HOST_HEADLESS) return hostCreateHeadless();
    char error[256] = "";
    Host* host = hostLoadSdl(error, sizeof(error));
    if (!host) fprintf(stderr, "w16: %s\n", error[0] ? error : "cannot open a display");
    return host;
}

INT W16StartSession(INT host) {
    if (sessionHost) return -1;  // sessions do not nest
    sessionHost = openHost(host);
    if (!sessionHost) return -1;
    hostSet(sessionHost);
    kernelSetClock(hostTicks);
    userStartSession();
    return 0;
}

void W16EndSession(void) {
    if (!sessionHost) return;
    userEndSession();
    kernelSetClock(nullptr);
    hostSet(nullptr);
    delete sessionHost;
    sessionHost = nullptr;
}

// Every process is the first instance of its program: each registers its
// own window class, so hPrevInstance is always 0.
int W16RunProgram(int argc, char** argv, W16WinMainFn winMain, const W16Resources* resources, LPCSTR moduleName) {
    if (!winMain || W16StartSession(W16_HOST_AUTO) != 0) return 1;
    HINSTANCE instance = W16CreateInstance(resources, moduleName);
    static char commandLine[1024];
    W16BuildCommandLine(argc, argv, commandLine, (INT)sizeof(commandLine));
    INT result = winMain(instance, HINSTANCE(), commandLine, SW_SHOWNORMAL);
    W16EndSession();
    return result;
}
