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
// Whether `name` is in no case in host folder `directory`, told by its index
// and one stat() of the folder (into `folder`, `dated` true once it is done)
// without a look at the name itself: false whenever the index cannot tell.
bool nameIndexAbsent(const std::string& directory, const std::string& name, struct stat& folder, bool& dated);
// A look at a name in the folder, made after `folder` was taken, found the
// name or found it missing: the folder lets this process look into it, as
// long as its times stay (a change of its permissions moves them).
void nameIndexSearchable(const std::string& directory, const struct stat& folder);
