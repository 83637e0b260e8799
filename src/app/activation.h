#pragma once
#include <functional>

class QWidget;

// Runs a window's activation handler when the window is shown, and when it becomes active
// again because another of the program's own windows (a "FormN") that took over from it has
// closed. It does not run when a message box, an input box or a file dialogue closes, nor
// when the desktop gives the focus back from another program, so typing is never wiped that
// way.
void OnWindowActivation(QWidget* window, std::function<void()> handler);
