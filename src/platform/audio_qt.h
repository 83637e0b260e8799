#pragma once
#include "platform/audio.h"

#include <QTimer>

class QAudioOutput;
class QMediaPlayer;

// The audio player on QMediaPlayer with a QAudioOutput (the GStreamer back end). open() waits,
// with a local event loop and a time-out, until the file is loaded, so that length() is known
// when it returns; a file that cannot be played is refused with its error text.
class QtAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject* parent = nullptr);
    ~QtAudioPlayer() override;
    bool open(const QString& file) override;
    void play() override;
    void stop() override;
    void close() override;
    bool isPlaying() const override;
    qint64 position() const override;
    qint64 length() const override;
    QString errorString() const override { return m_error; }

    static constexpr int kLoadTimeoutMs = 5000;
    static constexpr int kProgressMs = 100;

private:
    void onStatus();
    void onError();
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QTimer m_progress;
    QString m_error;
    bool m_failed = false;
};

class QtAudioFactory : public AudioPlayerFactory {
public:
    AudioPlayer* create(QObject* parent) override;
};

// Chooses the GStreamer back end of Qt Multimedia unless QT_MEDIA_BACKEND says otherwise;
// takes effect when called before the first media object is made.
void preferGStreamerBackend();
