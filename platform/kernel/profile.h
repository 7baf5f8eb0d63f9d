// Profile (INI) files inside the KERNEL: the lines of a file as read, their
// CP932 meaning, and safe reading and rewriting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ProfileLine {
    enum Kind { Other, Section, Entry };
    std::string raw;  // the host bytes without the line end; kept as they are
    std::string end;  // the line end as read ("\n", "\r\n", "\r"); empty for a line made here
                      // and for a last line without one
    Kind kind = Other;
    std::string name;   // CP932: section name or key, trimmed
    std::string value;  // CP932, trimmed (entries only)
};

struct Profile {
    std::vector<ProfileLine> lines;
    bool crlf = false;  // a file that used CR LF gets them on new lines too
};

// Lines end in LF, CR LF or a lone CR; each line that is valid UTF-8 is UTF-8, any other
// is read as CP932. Anything parses.
void profileParse(const std::string& bytes, Profile& profile);
// The same, one line at a time, for a reader that keeps less than each line.
void profileParseLines(const std::string& bytes, void (*each)(ProfileLine&, void*), void* context);
std::string profileSerialize(const Profile& profile);
// A line made by the platform, from CP932 text, in the file's encoding.
ProfileLine profileMakeLine(ProfileLine::Kind kind, const std::string& name, const std::string& value);

// Index of the first section with that name (case-insensitive), or -1.
int profileFindSection(const Profile& profile, const char* section);
// One past the last line of the section starting at `header`.
int profileSectionEnd(const Profile& profile, int header);
int profileFindKey(const Profile& profile, int header, const char* key);

// The host path of a profile file name (CP932): without a directory it is in
// the Windows directory. false when the name has no host path.
bool profileHostPath(const char* fileName, std::string& host, bool* inWindowsDirectory);
// A profile larger than this is not a settings file: only its start is read,
// and it is never rewritten.
constexpr size_t kProfileMaxBytes = 64u << 20;

// The sections and entries of a profile as read, for looking up: each name
// and value is a C string in one block of text.
struct ProfileIndex {
    struct Line {
        bool section;          // else an entry
        uint32_t name, value;  // offsets in text
    };
    std::string text;
    std::vector<Line> lines;
    const char* at(uint32_t offset) const { return text.data() + offset; }
};

// The profile as read, parsed once and kept until the file's stamp (inode,
// size, modification time) changes or profileForget is called; a missing or
// unreadable file is an empty one. Valid until the next call.
const ProfileIndex& profileRead(const std::string& host);
// Drops the kept profile, after the platform's own writes.
void profileForget(void);
// Changes a profile under an advisory lock and writes it through a unique
// temporary file renamed over the old one. `edit` returns false to leave
// the file as it is (the result is then false too).
bool profileUpdate(const std::string& host, bool (*edit)(Profile&, void*), void* context);
// Inside a session profile writes are kept and written together (see
// profile.cpp); the window system turns this on and off with the session.
void profileWriteBehind(bool on);
// Writes every kept change, as the program waits for messages.
void profileFlush(void);
