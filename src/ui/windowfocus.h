#pragma once

// From the first call on, a dialog window that is hidden forgets which of its controls had the
// keyboard: shown again, it starts where it starts the first time, in the control its own
// opening gives the focus to, else in the first one of its Tab order. (Qt gives the focus back
// to the control that had it last, such as "Guardar" of the edit window, where one Return
// then saves the next QSO unchanged.) Safe to call more than once.
void FocusShownDialogsAfresh();
