// A 5 x 7 pixel font for titles drawn into the sample pictures.
#pragma once

#include <functional>

// Calls plot(x, y) for every lit pixel of `text` (A-Z, 0-9, space and
// - . ! :), each font pixel `scale` x `scale` picture pixels, 6 columns a letter.
void drawPixelText(const char* text, int x, int y, int scale, const std::function<void(int, int)>& plot);
int pixelTextWidth(const char* text, int scale);
