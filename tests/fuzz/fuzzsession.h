// What the fuzz targets share: a headless session with the viewer's main
// window, started once per process, a scratch folder, and checks that stop
// the run with a message when a property does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Starts the session on first use. Message boxes are answered at once: a
// forced load with fuzzAnswerForcedLoad, everything else with OK.
void fuzzSessionStart();
extern int fuzzAnswerForcedLoad;  // IDYES or IDNO
// A scratch folder of this process (host path).
const std::string& fuzzScratchDir();
// Writes bytes to a file of the scratch folder; returns its host path.
std::string fuzzWriteFile(const std::string& name, const uint8_t* data, size_t size);
// Fills the viewer's pictureOf and pictureName for a host path as the open
// command would; false when the path has no DOS form.
bool fuzzChoosePicture(const std::string& hostPath);

// Stops the run (a finding) when `holds` is false, saying what failed and,
// when given, on what.
void fuzzCheck(bool holds, const char* what, const std::string& detail = std::string());

// Live objects of the platform's tables, to prove that an input leaves
// nothing behind.
struct FuzzCounts {
    int blocks, bitmaps, palettes, brushes, pens, dcs, regions;
    bool operator==(const FuzzCounts&) const = default;
};
FuzzCounts fuzzCounts();
