#pragma once
#include <QString>

#include <functional>

namespace WholeFile {
// For tests: when set, called with the path once the file is open, before its bytes are read,
// so that a test can change the file at that moment.
inline std::function<void(const QString& path)> afterSizeTaken;
}
