// The progress of long work the program does on its only thread, in a small
// window above the main window with a Stop button. The window shows once the
// work has run for kProgressDelayMs, so a short task shows nothing. Its
// button takes input while the work keeps the windows painted (the work's
// own repaints run the toolkit's events); input to the program's other
// windows waits as before.
#pragma once

#include "Platform/Types.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QProgressDialog;

const int kProgressDelayMs = 500;
const int kProgressStepMs = 50;

class CProgressWindow {
public:
    explicit CProgressWindow(const char* title);
    ~CProgressWindow();
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    // Shows text and a bar of done out of total; a total of 0 shows a busy
    // bar without a count.
    void Show(const char* text, int done, int total);
    // True once Stop was pressed (or the watcher asked for a stop).
    bool Stopped();

    // Sees the window (title, text, done, total) in place of a user at every
    // Show and every Stopped; true asks for the stop, as Stop pressed would.
    // An empty one removes it; returns the previous one.
    using Watcher = std::function<bool(const char* title, const char* text, int done, int total)>;
    static Watcher SetWatcher(Watcher watcher);

private:
    bool Watched();

    std::unique_ptr<QProgressDialog> dialog_;
    std::string text_;
    int done_ = 0;
    int total_ = 0;
    bool stopped_ = false;
    // What the window shows last: its total and when it was set.
    int shownTotal_ = -1;
    std::chrono::steady_clock::time_point shownAt_;
};
