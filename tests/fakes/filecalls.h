#pragma once
// The system's calls that read and write a file's bytes, read() and write(), as a test wants
// them to answer. A test program that links this library (tirvane_filecalls) has read() and
// write() of its own, which hand every call on to the system unless a test asks for a fault;
// only the tests that need it link it, so no other program's calls pass through it.
#include <QString>

#include <functional>

// For as long as one lives, every write to a file in the folder (or below it) fails as the
// system fails it with the error number code: a disk that fills up or breaks, a quota reached,
// a device gone. The folder must exist.
class FailingWrites {
public:
    FailingWrites(const QString& folder, int code);
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;
};

// For as long as one lives, act runs once, at the first read of the file at path: after the
// reader opened the file and took its size, before its first byte comes (another program
// changes the file at that moment). The file must exist.
class BeforeFirstRead {
public:
    BeforeFirstRead(const QString& path, std::function<void()> act);
    ~BeforeFirstRead();
    BeforeFirstRead(const BeforeFirstRead&) = delete;
    BeforeFirstRead& operator=(const BeforeFirstRead&) = delete;
};
