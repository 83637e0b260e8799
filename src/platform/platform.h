#pragma once

class Dialogs;
class Clock;
class AudioPlayerFactory;
class SerialFactory;
class Shell;
class WebClient;
class QString;
class QWidget;

// The operating-system services the windows use. The program installs the real ones,
// tests install fakes; nothing else reaches the operating system directly.
struct Platform {
    Dialogs* dialogs = nullptr;
    Clock* clock = nullptr;
    AudioPlayerFactory* audio = nullptr;
    SerialFactory* serial = nullptr;
    Shell* shell = nullptr;
    WebClient* web = nullptr;
};

Platform& platform();
// Installs the real services where none is set.
void installRealPlatform();
// Installs the real serial lines and audio player where none is set.
void installRealDevices();

// Opens the file or address with the desktop's program (platform().shell). When the desktop
// has no program for it, says so in a message box naming it. The program's own database is
// refused with its message. False when nothing was opened.
bool OpenWithDesktop(QWidget* parent, const QString& pathOrUrl);
