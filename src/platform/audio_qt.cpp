#include "platform/audio_qt.h"

#include "platform/guardedfiles.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

void preferGStreamerBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QtAudioPlayer::QtAudioPlayer(QObject* parent)
    : AudioPlayer(parent)
{
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    m_progress.setInterval(kProgressMs);
    connect(&m_progress, &QTimer::timeout, this, [this] {
        if (isPlaying())
            emit progress();
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtAudioPlayer::onStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &QtAudioPlayer::onError);
}

QtAudioPlayer::~QtAudioPlayer()
{
    m_progress.stop();
    m_player->disconnect(this);
    m_player->stop();
}

bool QtAudioPlayer::open(const QString& file)
{
    close();
    m_error.clear();
    m_failed = false;
    if (GuardedFiles::isGuarded(file)) {
        m_error = GuardedFiles::refusal(file);
        return false;
    }
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || !info.isReadable()) {
        m_error = QStringLiteral("No se encuentra el archivo %1").arg(file);
        return false;
    }

    // Wait until the media is loaded and its length known, it is refused, or time runs out.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    auto settled = [this] {
        const QMediaPlayer::MediaStatus s = m_player->mediaStatus();
        if (m_failed || s == QMediaPlayer::InvalidMedia)
            return true;
        return (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia) && m_player->duration() > 0;
    };
    auto check = [&] {
        if (settled())
            loop.quit();
    };
    const auto c1 = connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop, check);
    const auto c2 = connect(m_player, &QMediaPlayer::durationChanged, &loop, check);
    const auto c3 = connect(m_player, &QMediaPlayer::errorOccurred, &loop, check);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (!settled()) {
        timeout.start(kLoadTimeoutMs);
        loop.exec();
    }
    disconnect(c1);
    disconnect(c2);
    disconnect(c3);

    const QMediaPlayer::MediaStatus s = m_player->mediaStatus();
    const bool loaded = s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia;
    if (m_failed || !loaded) {
        if (m_error.isEmpty())
            m_error = loaded || s == QMediaPlayer::LoadingMedia
                          ? QStringLiteral("El archivo %1 no terminó de cargarse.").arg(file)
                          : QStringLiteral("El archivo %1 no es un audio que se pueda reproducir.").arg(file);
        m_player->setSource(QUrl());
        return false;
    }
    return true;
}

void QtAudioPlayer::play()
{
    if (m_player->source().isEmpty())
        return;
    m_player->play();
    m_progress.start();
}

void QtAudioPlayer::stop()
{
    m_progress.stop();
    m_player->stop();
}

void QtAudioPlayer::close()
{
    stop();
    if (!m_player->source().isEmpty())
        m_player->setSource(QUrl());
}

bool QtAudioPlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 QtAudioPlayer::position() const
{
    return m_player->position();
}

qint64 QtAudioPlayer::length() const
{
    return m_player->duration();
}

void QtAudioPlayer::onStatus()
{
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
        m_progress.stop();
        emit finished();
    }
}

void QtAudioPlayer::onError()
{
    if (m_player->error() == QMediaPlayer::NoError)
        return;
    m_failed = true;
    m_error = m_player->errorString();
    if (m_error.isEmpty())
        m_error = QStringLiteral("No se puede reproducir el archivo.");
    const bool wasPlaying = m_progress.isActive();
    m_progress.stop();
    if (wasPlaying)
        emit failed(m_error);
}

AudioPlayer* QtAudioFactory::create(QObject* parent)
{
    return new QtAudioPlayer(parent);
}
