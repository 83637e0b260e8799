#pragma once
#include <QString>

class QFileDevice;

// Why the system refused to read or write a file, in the operator's words (a full disk, a
// missing folder, no permission), for the end of a message such as "No se pudo escribir el
// archivo ...:\n<reason>". The database's own failures are put in the same words where they
// come from the disk (Db::errorText).
namespace SystemError {
// The reason for an error number of the system (errno); a number without words of its own
// gives the system's text after "error del sistema: ".
QString reason(int code);
// The reason a file failed: the error number its error text stands for.
QString reason(const QFileDevice& file);
}
