#include "platform/platform.h"

// Replaced by the real serial-line and audio-player implementations.
void installRealDevices()
{
}
