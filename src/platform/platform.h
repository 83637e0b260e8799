#pragma once

class Dialogs;
class Clock;
class AudioPlayerFactory;
class SerialFactory;
class Shell;
class WebClient;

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

// The program's name: the title of the main window and of every box given no title of its own.
inline const char* kProgramTitle = "VODadoza Tirvane";
