// The desktop side of the end-to-end tests: the real kelvaro on a private
// Xvfb, found, looked at and driven as a user would, with xdotool and xclip.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "images.h"
#include "xdisplay.h"

// What this machine lacks for the display tests ("" when nothing).
std::string missingDesktopPrograms();

// Polls `done` every stepMs until it holds or timeoutMs passes.
bool waitUntil(const std::function<bool()>& done, int timeoutMs, int stepMs = 50);

// A folder under the temporary directory, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// One run of a program, killed if it is still running when this ends.
class ProgramRun {
public:
    ~ProgramRun();
    // `environment` entries are NAME=VALUE to set or NAME= to remove.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    // The exit code, or -1 when it had to be killed after timeoutMs.
    int finish(int timeoutMs);
    bool running();

private:
    Child child_;
    bool started_ = false, finished_ = false;
};

// The environment a Kelvaro run gets: its settings folder, display scale (0:
// the desktop's) and depth (0: the default), nothing inherited that would
// choose another host or display.
std::vector<std::string> kelvaroEnvironment(const std::string& windir, int scale, int displayBits);

// ---- Windows, by their X ids in decimal as xdotool prints them ---------------------
// A shown top-level window with this UTF-8 title; "" after timeoutMs.
std::string waitForWindow(const std::string& title, int timeoutMs);
bool waitWindowGone(const std::string& window, int timeoutMs);
std::string windowName(const std::string& window);
bool windowRect(const std::string& window, Rect* r);
// The window with the frame and caption its window manager gives it.
Rect outerRect(const std::string& window);
std::string focusedWindow();
bool waitForFocus(const std::string& window, int timeoutMs);
// WM_CLASS's class part, which desktops match with a menu entry's StartupWMClass.
std::string windowClass(const std::string& window);
// _NET_WM_ICON's first image as 0xAARRGGBB.
bool windowIcon(const std::string& window, Image* icon);
// Runs xdotool with these arguments (10 s at most); true when it succeeded.
bool xdotool(const std::vector<std::string>& args);

// ---- The screen --------------------------------------------------------------------
Image captureRect(const Rect& r);
// The rectangle once it has stopped changing (two grabs alike), so a window
// still being painted is not taken half done.
Image captureSettled(const Rect& r, int timeoutMs);
// Grabs until the rectangle shows `expected`; the last grab.
Image waitForPixels(const Rect& r, const Image& expected, int timeoutMs);
// Keeps a screenshot as a build artifact; its path.
std::string keepScreenshot(const std::string& name, const Image& image);
Rect unionRect(const Rect& a, const Rect& b);

// ---- The desktop clipboard, read by xclip --------------------------------------------
std::vector<uint8_t> readClipboard(const std::string& target);
bool waitForClipboardTarget(const std::string& target, int timeoutMs);
