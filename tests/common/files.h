// Host files for test fixtures: whole files read and written, folder
// listings, and a host path as the platform's DOS path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::string& hostPath);  // empty when it cannot be read
void writeFile(const std::string& hostPath, const Bytes& bytes);
void writeText(const std::string& hostPath, const std::string& text);
bool fileExists(const std::string& hostPath);  // false too when it cannot be looked at
// The names in a folder, sorted (dot files included); none when it cannot be read.
std::vector<std::string> folderNames(const std::string& folder);
// The DOS form of a host path on drive C: ("/tmp/x" -> "C:\tmp\x").
std::string dosPath(const std::string& hostPath);

}  // namespace fixtures
