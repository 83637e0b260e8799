#include "settings/ptt.h"

void PttOn(const QString&) {}
void PttOff(const QString&) {}
QString ConfiguredPttLine() { return QStringLiteral("DTR"); }
