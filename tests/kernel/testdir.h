// Temporary directories for the file tests, mapped to DOS drives.
#pragma once

#include <string>

// A fresh directory under the system's temporary folder, removed with
// everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string host(const std::string& relative) const { return path_ + "/" + relative; }
    void write(const std::string& relative, const std::string& contents) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    void mkdir(const std::string& relative) const;

private:
    std::string path_;
};

// Maps drives for one test ("D=/tmp/x,A=/tmp/y") and makes `current` (1 for
// A) the current drive; the variable is removed and drives reloaded at the end.
class DriveMap {
public:
    DriveMap(const std::string& drives, int current);
    ~DriveMap();
};
