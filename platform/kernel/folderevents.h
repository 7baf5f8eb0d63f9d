// What the host kernel reports of changes to the entries of watched folders,
// whoever makes them, so that a folder's name index can follow them without
// reading the folder again.
#pragma once

#include <string>
#include <vector>

// A watch made by this process; one inherited across a fork is no longer
// current (the child reads no events of its parent's).
struct FolderWatch {
    int descriptor = -1;
    unsigned epoch = 0;
};

struct FolderEvent {
    enum Kind {
        Added,      // created, linked or renamed into the folder
        Removed,    // deleted
        MovedAway,  // renamed out of the folder, or over by an exchange
        Gone,       // the folder itself was removed, moved or unmounted
        Lost,       // too many changes: every watched folder must be read again
    };
    Kind kind;
    int descriptor;  // the watch's, not for Lost
    std::string name;
};

// Starts watching a host folder of a local file system, where the kernel
// reports every change, whichever process makes it. false (no watch) for
// other file systems or when the kernel gives no watch.
bool folderWatch(const std::string& directory, FolderWatch& watch);
bool folderWatchCurrent(const FolderWatch& watch);
void folderUnwatch(FolderWatch& watch);
// Appends each change reported since the last call, in order.
void folderEventsRead(std::vector<FolderEvent>& events);
