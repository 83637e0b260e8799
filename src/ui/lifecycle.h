#pragma once

// Ends the program at once: the PTT line is dropped, every window is hidden without running
// further close handlers, their timers stop, and the running event loops end.
void EndProgram();
// True once EndProgram has run (tests look at it).
bool ProgramEnded();
// Tests: forgets an earlier end, so that the next test starts a program afresh.
void ResetProgramEnded();
