#include "platform/wholefile.h"

#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using WholeFile::Kind;
using WholeFile::Outcome;

Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Plain;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Kind::Device;
    if (S_ISFIFO(mode))
        return Kind::Pipe;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    return Kind::Other;
}

Outcome failed(int error)
{
    Outcome o;
    o.error = error;
    return o;
}

Outcome ended(Outcome::Status status, Kind kind = Kind::Plain)
{
    Outcome o;
    o.status = status;
    o.kind = kind;
    return o;
}

// What the file is, as far as reading it whole goes: Read when it is a plain file within the
// limit.
Outcome judge(const struct stat& st, qint64 limit)
{
    if (!S_ISREG(st.st_mode))
        return ended(Outcome::NotPlain, kindOf(st.st_mode));
    if (st.st_size > limit)
        return ended(Outcome::TooLarge);
    return ended(Outcome::Read);
}
}

WholeFile::Outcome WholeFile::read(const QString& path, qint64 limit, QByteArray* bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // The type first, through any link: what is no plain file is never opened.
    if (::stat(name.constData(), &st) != 0)
        return failed(errno);
    if (const Outcome o = judge(st, limit); o.status != Outcome::Read)
        return o;
    int fd;
    do // without O_NONBLOCK a pipe put in the file's place meanwhile would hold the opening
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed(errno);
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // The file opened is the one judged: another may have taken its name since.
    if (::fstat(fd, &st) != 0)
        return failed(errno);
    if (const Outcome o = judge(st, limit); o.status != Outcome::Read)
        return o;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed(errno);
    const qint64 size = st.st_size;

    QByteArray data(size, Qt::Uninitialized);
    qint64 got = 0;
    char beyond = 0; // one byte more than the size is asked for: a file that grew gives it
    for (;;) {
        char* into = got < size ? data.data() + got : &beyond;
        const size_t room = got < size ? size_t(qMin<qint64>(size - got, qint64(1) << 30)) : 1;
        const ssize_t n = ::read(fd, into, room);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        if (n == 0)
            break;
        if (got == size)
            return ended(Outcome::Changed); // longer than when it was opened
        got += n;
    }
    if (got != size)
        return ended(Outcome::Changed); // shorter than when it was opened
    *bytes = std::move(data);
    return ended(Outcome::Read);
}
