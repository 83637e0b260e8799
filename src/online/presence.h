#pragma once
#include <QString>

// The presence notice to the maker's web site: "on" after start and after each save of the
// settings, "off" at the end of the closing countdown. It goes only with a station callsign
// and an address for the site; the answer is never awaited. True when it was sent.
bool SendPresenceNotice(const QString& callsign, const QString& command);
