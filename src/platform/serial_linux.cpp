#include "platform/serial_linux.h"

#include "platform/guardedfiles.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
QString reason(int err)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("El puerto no existe.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Sin permiso para usar el puerto (el usuario debe pertenecer al grupo dialout).");
    case EBUSY:
    case EWOULDBLOCK:
        // The lock is held by another program, or by this one: the PTT and the CW keyer each
        // keep their port open, and both may name the same one.
        return QStringLiteral("El puerto está en uso: lo tiene abierto otro programa, o este mismo para el PTT "
                              "o el manipulador CW.");
    case EIO:
        return QStringLiteral("El puerto no responde.");
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}
}

QString LinuxSerialLine::deviceFor(const QString& name)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch m = com.match(name);
    if (!m.hasMatch())
        return QString();
    const QByteArray chosen = qgetenv(("TIRVANE_" + name.toLatin1()).constData());
    if (!chosen.trimmed().isEmpty())
        return QString::fromLocal8Bit(chosen.trimmed());
    return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}

LinuxSerialLine::~LinuxSerialLine()
{
    close();
}

bool LinuxSerialLine::open(const QString& name, QString* error)
{
    close();
    const QString device = deviceFor(name);
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (device.isEmpty())
        return fail(QStringLiteral("Nombre de puerto no válido."));
    // A device named by the environment is never the program's base: opening and closing it
    // here would drop the base's locks.
    if (GuardedFiles::isGuarded(device))
        return fail(GuardedFiles::refusal(device));
    const QByteArray path = device.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("%1: %2").arg(device, reason(errno)));
    if (!::isatty(fd)) {
        ::close(fd);
        return fail(QStringLiteral("%1: no es un puerto serie.").arg(device));
    }
    // Another program of this kind holding the port keeps it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(QStringLiteral("%1: %2").arg(device, reason(err == EWOULDBLOCK ? EBUSY : err)));
    }
    // Linux raised DTR and RTS on open: drop both before anything can key the transmitter.
    const int bits = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, TIOCMBIC, &bits) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(QStringLiteral("%1: el dispositivo no tiene líneas de control DTR y RTS (%2).")
                        .arg(device, QString::fromLocal8Bit(std::strerror(err))));
    }
    m_fd = fd;
    m_name = name;
    return true;
}

void LinuxSerialLine::close()
{
    if (m_fd < 0)
        return;
    const int bits = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIC, &bits);
    ::close(m_fd);
    m_fd = -1;
}

bool LinuxSerialLine::setLine(int bit, bool on)
{
    if (m_fd < 0) {
        m_error = QStringLiteral("El puerto no está abierto.");
        return false;
    }
    // A device that went away (a USB adapter pulled out) leaves a handle on which this fails.
    if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0) {
        m_error = reason(errno);
        return false;
    }
    return true;
}

bool LinuxSerialLine::setDtr(bool on)
{
    return setLine(TIOCM_DTR, on);
}

bool LinuxSerialLine::setRts(bool on)
{
    return setLine(TIOCM_RTS, on);
}

std::unique_ptr<SerialLine> LinuxSerialFactory::create()
{
    return std::make_unique<LinuxSerialLine>();
}
