#include "settings/config.h"

bool WriteConfigFile() { return true; }
bool ReadConfigFile() { return true; }
void ShowConfiguration() {}
void RunFirstRunSettings() {}
