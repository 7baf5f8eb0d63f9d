// Per-folder indexes of host names folded to ASCII upper case, so that a name
// that does not exist as written is looked up without reading the folder
// again. An index is read again when the folder's change time moves, and kept
// true across the platform's own changes by dosNoteChanged (dospath.h).
#pragma once

#include <string>

#include <sys/stat.h>

// The entry of host folder `directory` that equals `name` but for ASCII case;
// of several, the first in byte order. false when there is none.
bool nameIndexFind(const std::string& directory, const std::string& name, std::string& found);
// The same, with what stat() said of the folder just before.
bool nameIndexFind(const std::string& directory, const struct stat& folder, const std::string& name,
                   std::string& found);
