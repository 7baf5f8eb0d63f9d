// What the fuzz targets share: a headless session with the viewer's main
// window, started once per process, and a scratch folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Starts the session on first use; message boxes are answered at once.
void fuzzSessionStart();
// A scratch folder of this process (host path).
const std::string& fuzzScratchDir();
// Writes bytes to a file of the scratch folder; returns its host path.
std::string fuzzWriteFile(const std::string& name, const uint8_t* data, size_t size);
