#include "app/lifecycle.h"

#include <QCoreApplication>

namespace {
bool g_ended = false;
}

void EndProgram()
{
    g_ended = true;
    QCoreApplication::exit(0);
}

bool ProgramEnded() { return g_ended; }
void ResetProgramEnded() { g_ended = false; }
