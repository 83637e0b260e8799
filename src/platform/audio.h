#pragma once
#include <QObject>
#include <QString>

// Plays one wav or mp3 file at a time. play() returns at once; progress() arrives
// repeatedly while it plays and finished() when it reaches the end of the file.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioPlayer() override = default;
    // Closes whatever is open and opens file; false (with errorString) when it cannot be read.
    virtual bool open(const QString& file) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
    virtual bool isPlaying() const = 0;
    virtual qint64 position() const = 0; // ms
    virtual qint64 length() const = 0;   // ms; 0 when nothing playable is open
    virtual QString errorString() const = 0;
signals:
    void progress();
    void finished();
    void failed(const QString& error);
};

class AudioPlayerFactory {
public:
    virtual ~AudioPlayerFactory() = default;
    virtual AudioPlayer* create(QObject* parent) = 0;
};
