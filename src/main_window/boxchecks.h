#pragma once
#include <QString>

class QLineEdit;
class QWidget;

// Leave checks shared by the entry lines of the main and the contest window. A check that
// fails shows its message (exclamation icon) over window and gives the box the focus back.

// The callsign needs a letter A to Z and a digit: " NO Parece ser una Señal distintiva Válida!".
bool CheckCallLooksValid(QWidget* window, QLineEdit* box);
// The time is reformatted as hh:mm where it reads as one, then checked: "la Hora ... no es válida!".
bool CheckTimeBox(QWidget* window, QLineEdit* box);
