#pragma once
#include <functional>

class QWidget;

// Runs a window's activation handler when the window is shown, and when it becomes active
// again because another of the program's own windows (a "FormN") that took over from it has
// closed. It does not run when a message box, an input box or a file dialogue closes, nor
// when the desktop gives the focus back from another program, so typing is never wiped that
// way.
void OnWindowActivation(QWidget* window, std::function<void()> handler);
// The same for a modeless window, which the operator leaves for another of the program's
// windows and comes back to while that one stays open: it runs also when the window becomes
// active again after any other program window was the active one.
void OnModelessWindowActivation(QWidget* window, std::function<void()> handler);
