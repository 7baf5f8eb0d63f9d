// Profile files on disk: parsing lines of any length in UTF-8 or CP932, and
// rewriting under an advisory lock through a temporary file renamed over the
// old one, so a crash or a second writer never leaves a broken or stale file.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/dospath.h"
#include "kernel/faultpoints.h"
#include "kernel/profile.h"
#include "kernel/safereplace.h"
#include "w16/kernel.h"
#include "w16/text/cp932.h"

static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == 0x1A;
}

// Blanks are below 0x40, so they are never the trail byte of a character.
static std::string trim(const std::string& s) {
    size_t start = 0, end = s.size();
    while (start < end && isBlank(s[start])) ++start;
    while (end > start && isBlank(s[end - 1])) --end;
    return s.substr(start, end - start);
}

static bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        size_t bytes;
        if (utf8DecodeAt(s.data() + i, s.size() - i, &bytes) == 0xFFFFFFFFu) return false;
        i += bytes;
    }
    return true;
}

static bool validCp932(const std::string& s) {
    std::string ignored;
    return cp932ToUtf8(s, ignored, CP932_STRICT);
}

// A character of two or more bytes in valid UTF-8.
static bool hasUtf8Sequence(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        size_t bytes;
        uint32_t cp = utf8DecodeAt(s.data() + i, s.size() - i, &bytes);
        if (cp != 0xFFFFFFFFu && bytes > 1) return true;
        i += bytes;
    }
    return false;
}

// UTF-8 as the file's encoding; a line that is not UTF-8 but is CP932 was
// written by something else and is taken as it is. A line of UTF-8 text
// with bytes of a host name that is not UTF-8 among it (written back as the
// bytes they were) stays UTF-8, even where its bytes would also read as CP932.
// ASCII, the bulk of any file, is the same in both.
static std::string lineToCp932(const std::string& raw) {
    std::string out;
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return (unsigned char)c < 0x80; }))
        out = raw;
    else if (validUtf8(raw))
        utf8ToCp932(raw, out, CP932_RESERVE);
    else if (validCp932(raw) && !hasUtf8Sequence(raw))
        out = raw;
    else
        utf8ToCp932(raw, out, CP932_RESERVE | CP932_ESCAPE);
    return out;
}

// Names and values are C strings to the program: a zero byte ends them.
static std::string cString(const std::string& s) {
    return s.substr(0, s.find('\0'));
}

static void classify(ProfileLine& line, const std::string& text) {
    if (text.empty() || text[0] == ';') return;  // blank lines and comments
    if (text[0] == '[') {
        size_t close = text.rfind(']');
        line.kind = ProfileLine::Section;
        line.name = trim(cString(text.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
        return;
    }
    size_t equals = text.find('=');  // 0x3D is never a trail byte
    line.kind = ProfileLine::Entry;
    line.name = trim(cString(text.substr(0, equals)));
    line.value = equals == std::string::npos ? "" : trim(cString(text.substr(equals + 1)));
}

// A file saved by an editor that marks UTF-8 starts with a byte order mark;
// it belongs to no line's text (and stays in the file when it is rewritten).
static std::string withoutByteOrderMark(const std::string& raw, bool firstLine) {
    return firstLine && raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? raw.substr(3) : raw;
}

// Where the line starting at `start` ends, and its end: LF, CR LF or a lone
// CR (as old Macintosh editors end lines). A CR that ends the file stays in
// the line, which has no end: it may be the first half of a CR LF.
static size_t lineEnd(const std::string& bytes, size_t start, std::string& end) {
    size_t at = bytes.find_first_of("\r\n", start);
    end.clear();
    if (at == std::string::npos || (at + 1 == bytes.size() && bytes[at] == '\r')) return bytes.size();
    end = bytes[at] == '\n' ? "\n" : bytes[at + 1] == '\n' ? "\r\n" : "\r";
    return at;
}

void profileParseLines(const std::string& bytes, void (*each)(ProfileLine&, void*), void* context) {
    for (size_t start = 0; start < bytes.size();) {
        ProfileLine line;
        size_t end = lineEnd(bytes, start, line.end);
        line.raw = bytes.substr(start, end - start);
        classify(line, trim(lineToCp932(withoutByteOrderMark(line.raw, start == 0))));
        start = end + line.end.size();
        each(line, context);
    }
}

static void appendLine(ProfileLine& line, void* context) {
    Profile& profile = *(Profile*)context;
    if (profile.lines.empty()) profile.crlf = line.end == "\r\n";
    profile.lines.push_back(std::move(line));
}

void profileParse(const std::string& bytes, Profile& profile) {
    profile = Profile();
    profileParseLines(bytes, appendLine, &profile);
}

// Every line keeps the end it was read with, so a rewrite changes nothing
// but the edit; a line made here, or one that ended the file without a line
// end, ends as the file's first line does.
std::string profileSerialize(const Profile& profile) {
    std::string out, fileEnd = profile.crlf ? "\r\n" : "\n";
    for (const ProfileLine& line : profile.lines) out += line.raw + (line.end.empty() ? fileEnd : line.end);
    return out;
}

// CP932 text in the file's encoding, one character at a time: a byte that
// names no character is written as it is rather than lost, and the rest of
// the line stays UTF-8, so that one odd byte in a value never garbles the
// key in front of it when the line is read again.
static std::string toFileText(const std::string& cp932) {
    std::string out, one;
    for (size_t i = 0; i < cp932.size();) {
        size_t bytes;
        cp932CodeAt(cp932.data() + i, cp932.size() - i, &bytes);
        std::string_view character(cp932.data() + i, bytes);
        if (cp932ToUtf8(character, one, CP932_ESCAPE | CP932_STRICT))
            out += one;
        else
            out.append(character);
        i += bytes;
    }
    return out;
}

ProfileLine profileMakeLine(ProfileLine::Kind kind, const std::string& name, const std::string& value) {
    ProfileLine line;
    line.kind = kind;
    line.name = name;
    line.value = kind == ProfileLine::Entry ? value : "";
    line.raw = toFileText(kind == ProfileLine::Section ? "[" + name + "]" : name + "=" + value);
    return line;
}

int profileFindSection(const Profile& profile, const char* section) {
    for (size_t i = 0; i < profile.lines.size(); ++i) {
        const ProfileLine& line = profile.lines[i];
        if (line.kind == ProfileLine::Section && lstrcmpi(line.name.c_str(), section) == 0) return (int)i;
    }
    return -1;
}

int profileSectionEnd(const Profile& profile, int header) {
    size_t i = (size_t)header + 1;
    while (i < profile.lines.size() && profile.lines[i].kind != ProfileLine::Section) ++i;
    return (int)i;
}

int profileFindKey(const Profile& profile, int header, const char* key) {
    int end = profileSectionEnd(profile, header);
    for (int i = header + 1; i < end; ++i) {
        const ProfileLine& line = profile.lines[(size_t)i];
        if (line.kind == ProfileLine::Entry && lstrcmpi(line.name.c_str(), key) == 0) return i;
    }
    return -1;
}

static bool hasDirectory(const char* name) {
    if (name[0] && name[1] == ':') return true;
    for (const char* p = name; *p; p = AnsiNext(p))
        if (*p == '\\' || *p == '/') return true;
    return false;
}

bool profileHostPath(const char* fileName, std::string& host, bool* inWindowsDirectory) {
    if (!fileName || !*fileName) return false;
    *inWindowsDirectory = !hasDirectory(fileName);
    if (*inWindowsDirectory) {
        std::string utf8;
        if (!cp932ToUtf8(fileName, utf8, CP932_HOSTNAME)) return false;
        host = dosHostChild(dosWindowsDirectoryHost(), utf8);
        return true;
    }
    DosPath path;
    return dosQualify(fileName, path, 4096) && dosToHost(path, host);
}

// The whole of a regular file; false for anything else or a file too large.
static bool readAll(int fd, std::string& bytes) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (size_t)st.st_size > kProfileMaxBytes) return false;
    bytes.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, (size_t)n);
        if (bytes.size() > kProfileMaxBytes) return false;
    }
}

static bool writeAll(int fd, const std::string& bytes) {
    size_t fits = faultWritable(bytes.size());
    for (size_t done = 0; done < bytes.size();) {
        if (done == fits) return false;  // the disk is full
        ssize_t n = write(fd, bytes.data() + done, fits - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

// The new contents through a temporary file beside the target, renamed over it.
static bool replaceFile(const std::string& target, const std::string& bytes) {
    Replacement r;
    if (!replacementOpen(target, r)) return false;
    if (writeAll(r.fd, bytes)) return replacementCommit(r);
    replacementDiscard(r);
    return false;
}

// A writer that holds the lock for seconds is stuck; giving up then beats
// hanging the program.
static bool waitForLock(int fd) {
    for (int waited = 0; waited < 5000; ++waited) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        usleep(1000);
    }
    return false;
}

// Opens the target and takes the lock on the file that is still there: a
// writer that waited may find the name renamed to a newer file meanwhile.
static int lockTarget(const std::string& target, bool* created) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        *created = fd < 0 && errno == ENOENT;
        if (*created) fd = open(target.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
        if (*created && fd >= 0) dosNoteChanged(target);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        struct stat held, now;
        if (!waitForLock(fd)) {
            close(fd);
            return -1;
        }
        if (fstat(fd, &held) == 0 && stat(target.c_str(), &now) == 0 && held.st_ino == now.st_ino &&
            held.st_dev == now.st_dev)
            return fd;
        close(fd);
    }
    return -1;
}

// A symbolic link (a settings file kept elsewhere) stays a link: the file it
// names is the one replaced.
static std::string resolvedTarget(const std::string& host) {
    char* real = realpath(host.c_str(), nullptr);
    std::string target = real ? real : host;
    free(real);
    return target;
}

bool profileUpdate(const std::string& host, bool (*edit)(Profile&, void*), void* context) {
    std::string target = resolvedTarget(host);
    struct stat existing;
    if (stat(target.c_str(), &existing) == 0 && dosIsReadOnly(target, existing.st_mode)) return false;
    bool created = false;
    int fd = lockTarget(target, &created);
    if (fd < 0) return false;
    std::string before;
    Profile profile;
    bool ok = readAll(fd, before);
    if (ok) profileParse(before, profile);
    ok = ok && edit(profile, context);
    std::string after = ok ? profileSerialize(profile) : before;
    if (ok && after != before) ok = replaceFile(target, after);
    if (created && (!ok || after.empty()) && unlink(target.c_str()) == 0)
        dosNoteChanged(target);  // nothing was written after all
    close(fd);
    return ok;
}
