#include "platform/platform.h"

#include "platform/audio_qt.h"
#include "platform/serial_linux.h"

void installRealDevices()
{
    Platform& p = platform();
    if (!p.serial) {
        static LinuxSerialFactory serial;
        p.serial = &serial;
    }
    if (!p.audio) {
        preferGStreamerBackend();
        static QtAudioFactory audio;
        p.audio = &audio;
    }
}
