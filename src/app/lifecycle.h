#pragma once

// Ends the program at once: the PTT line is dropped, every window closes without running
// further close handlers, and the event loop ends.
void EndProgram();
// True once EndProgram has run (tests look at it).
bool ProgramEnded();
void ResetProgramEnded();
