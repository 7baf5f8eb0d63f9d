// Fault injection for tests: platform calls made to fail on purpose, so that
// a program's failure paths can be run end to end. Every fault is off until a
// test arms it and W16FaultsReset disarms them all; while none is armed a
// call pays one test of a flag.
#pragma once

#include <cstdint>

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

// Calls that can be made to fail, each counted on its own.
#define W16_FAULT_GLOBALALLOC 0     // GlobalAlloc returns 0
#define W16_FAULT_CREATEDIBITMAP 1  // CreateDIBitmap returns 0
#define W16_FAULT_CREATEBITMAP 2    // CreateBitmap and CreateCompatibleBitmap return 0
#define W16_FAULT_CREATEPALETTE 3   // CreatePalette returns 0
#define W16_FAULT_LREAD 4           // _lread reports an error (nothing is read)
#define W16_FAULT_LCLOSE 5          // _lclose reports an error (the file is closed all the same)
#define W16_FAULT_FSYNC 6           // syncing a file to the disk reports an I/O error
#define W16_FAULT_NEWFILE 7         // a folder takes no new file (access denied), as a read-only one
#define W16_FAULT_UNNAMED 8         // the file system makes no file without a name (a temporary one gets a name)
#define W16_FAULT_KINDS 9

// Counts the calls of `kind` from 1 at the next one: calls `first` to
// `first + count - 1` fail, and with `count` -1 every call from `first` on.
// A `first` of 0 only counts. Arming again starts the count again.
void W16FaultFailCalls(int kind, int first, int count);
// The calls of `kind` since it was armed (0 when it is not).
int W16FaultCalls(int kind);

// A disk that fills up: every file write of the platform (_lwrite, profile
// files) takes its bytes from `room`; a write that does not fit writes what
// still fits and comes up short, as on a full disk.
void W16FaultDiskFull(uint64_t room);

// Opening this host file (a UTF-8 path, as the host names it) through
// OpenFile, _lopen or _lcreat fails as access denied, although it exists.
void W16FaultUnopenable(const char* hostPathUtf8);

void W16FaultsReset(void);

#pragma GCC visibility pop
