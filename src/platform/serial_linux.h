#pragma once
#include "platform/serial.h"

// The modem control lines of a Linux serial device (a built-in port or a USB adapter).
// "COM<n>" is the device named by the environment variable TIRVANE_COM<n> when it is set
// (TIRVANE_COM3=/dev/ttyUSB0), else /dev/ttyS<n-1>. Opening drops DTR and RTS at once,
// since Linux raises both when a port is opened; closing drops them again.
class LinuxSerialLine : public SerialLine {
public:
    ~LinuxSerialLine() override;
    bool open(const QString& name, QString* error) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    QString name() const override { return m_name; }
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    QString errorString() const override { return m_error; }

    // The device of a port name ("COM3" -> "/dev/ttyS2"); empty for a name that is no "COM<n>".
    static QString deviceFor(const QString& name);

private:
    bool setLine(int bit, bool on);
    int m_fd = -1;
    QString m_name;
    QString m_error;
};

class LinuxSerialFactory : public SerialFactory {
public:
    std::unique_ptr<SerialLine> create() override;
};
