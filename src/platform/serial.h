#pragma once
#include <QString>
#include <memory>

// A serial line of which only the modem control lines DTR and RTS are used.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // name is "COM<n>"; false with error text when the port cannot be opened.
    virtual bool open(const QString& name, QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString name() const = 0;
    // false when the line cannot be changed (no port open, or a device that is gone, such as
    // a USB adapter pulled out); errorString() then says why.
    virtual bool setDtr(bool on) = 0;
    virtual bool setRts(bool on) = 0;
    virtual QString errorString() const { return QString(); }
};

class SerialFactory {
public:
    virtual ~SerialFactory() = default;
    virtual std::unique_ptr<SerialLine> create() = 0;
};
