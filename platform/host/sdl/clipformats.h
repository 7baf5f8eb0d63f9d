// The extra forms in which the SDL host offers desktop clipboard data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG as a BMP file (24-bit, bottom-up); empty when the PNG is unreadable.
std::vector<uint8_t> clipPngToBmp(const std::vector<uint8_t>& png);
// UTF-8 as ISO 8859-1 (the X STRING type); characters outside it become '?'.
std::string clipUtf8ToLatin1(const std::string& utf8);
