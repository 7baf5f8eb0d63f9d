// Replacing a host file whole: the settings writer and the public
// W16CreateReplacement share it (safereplace.cpp).
#pragma once

#include <string>

struct Replacement {
    int fd = -1;             // where the new contents go
    bool inPlace = false;    // the target itself, truncated (hard links, a folder that takes no new file)
    bool replacing = false;  // a file is there and is replaced
    bool unnamed = false;    // a file without a name until it is committed
    int slot = -1;           // its entry among the partial files a signal removes
    std::string target;      // the host file replaced, symbolic links followed
    std::string temporary;   // the temporary file's name once it has one
};

// Opens the replacement of `host`: a new file beside the file a link chain
// ends at, with the old file's owner, group and mode. An existing target must
// be a regular file that may be written. false with errno set. `known` is
// what the DOS look-up of `host` saw of it, when there was one.
struct DosLastName;
bool replacementOpen(const std::string& host, Replacement& r, const DosLastName* known = nullptr);
// Puts the written file in place (synced first when it replaces one) and
// closes it; false with errno set and the target as it was.
bool replacementCommit(Replacement& r);
// Closes and removes the new file; errno is kept.
void replacementDiscard(Replacement& r);

// A handle whose writes wait in memory until it is flushed, read, moved or
// closed (files.cpp): a replacement is seen by nobody before its commit, so
// its small writes go to the host as one. Flushing reports a failed write.
void dosBufferWrites(HFILE file);
bool dosFlushWrites(HFILE file);
