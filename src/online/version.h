#pragma once
#include <QString>

// The published version of the program on the maker's web site, against the program's own.
namespace VersionCheck {
inline constexpr const char* kPath = "/assets/tirvane/version.dat";
inline constexpr const char* kFile = "webo.txt";

struct Version {
    int major = 0, minor = 0, patch = 0;
};
// The first line of a text: up to the first CR or LF.
QString FirstLine(const QString& text);
// A line that begins with a version: three whole numbers joined by "." ("2.1.19", "2.1.19 beta").
bool ParseVersion(const QString& line, Version* v);
// The web version is newer by its major, else its minor, else its patch.
bool IsNewer(const Version& web, const Version& local);
// The message for a web line against the local version: "debe actualizar!" or "está actualizado".
QString VersionMessage(const QString& local, const QString& webLine, bool newer);
}
