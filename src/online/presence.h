#pragma once
#include <QString>
#include <functional>

// The presence notice to the maker's web site: "on" after start and after each save of the
// settings, "off" at the end of the closing countdown. It goes only with a station callsign
// and an address for the site. True when it was sent. gone, when given, runs once the
// request has been answered or has failed, at the latest after timeoutMs; the notice is never
// read, so a caller that is about to end waits on gone only to let the request leave.
bool SendPresenceNotice(const QString& callsign, const QString& command, std::function<void()> gone = {},
                        int timeoutMs = 2000);
