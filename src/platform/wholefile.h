#pragma once
#include <QByteArray>
#include <QString>

// Reading a whole file that the operator chose or a setting names, so that no such path can
// hold the program or take its memory:
//  - what is not a plain file (a folder, a device such as /dev/zero, a named pipe, a socket) is
//    refused from its type before it is opened, so that neither a pipe without a writer (whose
//    opening waits) nor a device that acts on being opened (a serial line raises its control
//    lines) is reached; the file opened is looked at again, in case another took its place;
//  - a file larger than the limit is refused from its size before a byte is read;
//  - a file whose bytes do not come to the size it had when opened (another program cut it,
//    or still writes it) is refused as changed: a part never passes for the whole.
namespace WholeFile {
enum class Kind { Plain, Folder, Device, Pipe, Socket, Other };
struct Outcome {
    enum Status { Read, Failed, NotPlain, TooLarge, Changed };
    Status status = Failed;
    Kind kind = Kind::Plain; // what the path names, when NotPlain
    int error = 0;           // the system's error number, when Failed
};
Outcome read(const QString& path, qint64 limit, QByteArray* bytes);
}
