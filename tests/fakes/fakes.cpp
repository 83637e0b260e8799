#include "fakes/fakes.h"

#include "platform/keyboardwatch.h"
#include "platform/platform.h"

#include <QAbstractEventDispatcher>
#include <QWidget>

#include <cstring>

MsgResult FakeDialogs::message(QWidget*, const QString& text, MsgIcon icon, MsgButtons buttons,
                               MsgResult defaultButton, const QString& title)
{
    messages.append({text, icon, buttons, defaultButton, Dialogs::boxTitle(title)});
    if (!answers.isEmpty())
        return answers.takeFirst();
    return buttons == MsgButtons::Ok ? MsgResult::Ok : defaultButton;
}

QString FakeDialogs::input(QWidget*, const QString& prompt, const QString&, const QString&)
{
    prompts.append(prompt);
    return inputs.isEmpty() ? QString() : inputs.takeFirst();
}

QString FakeDialogs::openFileDialog(QWidget*, const QString& title, const QString&, const QString& filter)
{
    fileTitles.append(title);
    fileFilters.append(filter);
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString FakeDialogs::saveFileDialog(QWidget*, const QString& title, const QString&, const QString& filter)
{
    fileTitles.append(title);
    fileFilters.append(filter);
    return files.isEmpty() ? QString() : files.takeFirst();
}

QStringList FakeDialogs::texts() const
{
    QStringList out;
    for (const auto& m : messages)
        out << m.text;
    return out;
}

std::unique_ptr<SerialLine> FakeSerialFactory::create()
{
    ++created;
    return std::make_unique<FakeSerialLine>(this);
}

void FakeSerialFactory::record(const QString& port, const QString& what, bool on)
{
    Event e;
    e.port = port;
    e.what = what;
    e.on = on;
    if (Clock* c = platform().clock) {
        e.time = c->now();
        e.ms = c->monotonicMs();
    }
    events << e;
}

bool FakeSerialFactory::lineOn(const QString& port, const QString& line) const
{
    bool on = false;
    for (const Event& e : events) {
        if (e.port != port)
            continue;
        if (e.what == line)
            on = e.on;
        else if (e.what == QLatin1String("open") || e.what == QLatin1String("close"))
            on = false;
    }
    return on;
}

QString FakeSerialFactory::openPort() const
{
    QString port;
    for (const Event& e : events) {
        if (e.what == QLatin1String("open"))
            port = e.port;
        else if (e.what == QLatin1String("close") && e.port == port)
            port.clear();
    }
    return port;
}

QStringList FakeSerialFactory::log() const
{
    QStringList out;
    for (const Event& e : events) {
        if (e.what == QLatin1String("DTR") || e.what == QLatin1String("RTS"))
            out << QStringLiteral("%1 %2 %3").arg(e.what, e.port, e.on ? QStringLiteral("1") : QStringLiteral("0"));
        else
            out << e.what + QLatin1Char(' ') + e.port;
    }
    return out;
}

void FakeSerialFactory::unplug(const QString& port)
{
    if (!m_unplugged.contains(port))
        m_unplugged << port;
    ++m_generation[port];
}

void FakeSerialFactory::plug(const QString& port)
{
    m_unplugged.removeAll(port);
}

bool FakeSerialLine::open(const QString& name, QString* error)
{
    close();
    QString why;
    if (m_factory->failing.contains(name))
        why = m_factory->failing.value(name);
    else if (m_factory->isUnplugged(name))
        why = QStringLiteral("El puerto no existe.");
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    m_name = name;
    m_open = true;
    m_generation = m_factory->generation(name);
    m_factory->record(name, QStringLiteral("open"));
    return true;
}

void FakeSerialLine::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_factory->record(m_name, QStringLiteral("close"));
}

bool FakeSerialLine::setLine(const QString& line, bool on)
{
    if (!m_open) {
        m_error = QStringLiteral("El puerto no está abierto.");
        return false;
    }
    if (m_factory->isUnplugged(m_name) || m_factory->generation(m_name) != m_generation) {
        m_error = QStringLiteral("El puerto no responde.");
        return false;
    }
    m_factory->record(m_name, line, on);
    return true;
}

bool FakeSerialLine::setDtr(bool on)
{
    return setLine(QStringLiteral("DTR"), on);
}

bool FakeSerialLine::setRts(bool on)
{
    return setLine(QStringLiteral("RTS"), on);
}

bool FakeAudioPlayer::open(const QString& f)
{
    // Whatever was open is let go (the real player closes it too); only "open" is recorded.
    playing = false;
    file.clear();
    lengthMs = 0;
    positionMs = 0;
    commands << QStringLiteral("open ") + f;
    const FakeAudioFactory* factory = m_factory;
    if (f.isEmpty() || (factory && factory->unplayable.contains(f))) {
        error = QStringLiteral("No se puede reproducir el archivo");
        return false;
    }
    error.clear();
    file = f;
    lengthMs = factory ? factory->lengths.value(f, factory->defaultLength) : 10000;
    positionMs = 0;
    return true;
}

void FakeAudioPlayer::play()
{
    commands << QStringLiteral("play");
    if (!file.isEmpty())
        playing = true;
}

void FakeAudioPlayer::stop()
{
    commands << QStringLiteral("stop");
    playing = false;
}

void FakeAudioPlayer::close()
{
    commands << QStringLiteral("close");
    playing = false;
    file.clear();
    lengthMs = 0;
    positionMs = 0;
}

void FakeAudioPlayer::advance(qint64 ms)
{
    positionMs = ms;
    emit progress();
}

void FakeAudioPlayer::finish()
{
    positionMs = lengthMs;
    playing = false;
    emit finished();
}

void FakeAudioPlayer::fail(const QString& e)
{
    error = e;
    playing = false;
    emit failed(e);
}

AudioPlayer* FakeAudioFactory::create(QObject* parent)
{
    auto* p = new FakeAudioPlayer(parent, this);
    players << p;
    return p;
}

FakeAudioPlayer* FakeAudioFactory::playerOf(const QObject* parent) const
{
    for (const QPointer<FakeAudioPlayer>& p : players) {
        if (p && p->parent() == parent)
            return p.data();
    }
    return nullptr;
}

void FakePlatform::install()
{
    Platform& p = platform();
    p.dialogs = &dialogs;
    p.clock = &clock;
    p.shell = &shell;
    p.serial = &serial;
    p.audio = &audio;
    web.setLoopbackOnly(true);
    p.web = &web;
}

void FakePlatform::uninstall()
{
    Platform& p = platform();
    p.dialogs = nullptr;
    p.clock = nullptr;
    p.shell = nullptr;
    p.serial = nullptr;
    p.audio = nullptr;
    p.web = nullptr;
}

void SendX11FocusOut(QWidget* window)
{
    // xcb hands over events of 32 bytes and a sequence number; the focus event is their head.
    alignas(X11FocusEvent) unsigned char bytes[36];
    std::memset(bytes, 0, sizeof bytes);
    X11FocusEvent e{};
    e.responseType = X11FocusEvent::FocusOut;
    e.detail = X11FocusEvent::DetailNonlinear;
    e.window = quint32(window->winId());
    std::memcpy(bytes, &e, sizeof e);
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), bytes, &result);
}
