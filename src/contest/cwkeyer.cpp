#include "contest/cwkeyer.h"

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/serial.h"

#include <QHash>

QString MorsePattern(QChar c)
{
    static const QHash<QChar, QString> table = [] {
        const char* pairs[][2] = {
            {"a", ".-"},     {"b", "-..."},   {"c", "-.-."},   {"d", "-.."},    {"e", "."},      {"f", "..-."},
            {"g", "--."},    {"h", "...."},   {"i", ".."},     {"j", ".---"},   {"k", "-.-"},    {"l", ".-.."},
            {"m", "--"},     {"n", "-."},     {"o", "---"},    {"p", ".--."},   {"q", "--.-"},   {"r", ".-."},
            {"s", "..."},    {"t", "-"},      {"u", "..-"},    {"v", "...-"},   {"w", ".--"},    {"x", "-..-"},
            {"y", "-.--"},   {"z", "--.."},   {"0", "-----"},  {"1", ".----"},  {"2", "..---"},  {"3", "...--"},
            {"4", "....-"},  {"5", "....."},  {"6", "-...."},  {"7", "--..."},  {"8", "---.."},  {"9", "----."},
            {",", "--..--"}, {".", ".-.-.-"}, {"/", "-..-."},  {"\\", "-..-."}, {"=", "-...-"},  {"?", "..--.."},
            {":", "---..."}, {"(", "-.--.-"}, {")", "-.--.-"}, {"'", ".-..-."}, {"*", ".-..."},  {"@", "-.--."},
            {"&", ".-.-."},  {"%", "...-."},  {"~", "-...-.-"}, {">", "...-...-...-"}, {"<", "...-.-"}};
        QHash<QChar, QString> t;
        for (const auto& p : pairs)
            t.insert(QLatin1Char(p[0][0]), QLatin1String(p[1]) + QLatin1Char('0'));
        return t;
    }();
    return table.value(c.toLower());
}

bool CwSpeedRawFor(int wpm, int* raw)
{
    // 10 to 40 words per minute; 39 keys as 38.
    static const int table[] = {70, 60, 52, 44, 36, 30, 25, 21, 17, 13, 10, 6,   3,   1,   -1,  -2,
                                -4, -5, -6, -8, -10, -11, -12, -14, -15, -16, -17, -18, -19, -19, -20};
    if (wpm < 10 || wpm > 40)
        return false;
    *raw = table[wpm - 10];
    return true;
}

qint64 QuarterRoundedHalfEven(qint64 n)
{
    const qint64 q = n / 4;
    const qint64 r = n % 4;
    if (r > 2 || (r == 2 && (q & 1)))
        return q + 1;
    return q;
}

CwKeyer::CwKeyer(QObject* parent)
    : QObject(parent), m_clock(platform().clock)
{
}

CwKeyer::~CwKeyer()
{
    stop();
}

void CwKeyer::setPort(SerialLine* port)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_port = port;
}

bool CwKeyer::isRunning() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_running;
}

QString CwKeyer::queue() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_queue;
}

void CwKeyer::SendCwText(const QString& text)
{
    if (m_quit || !m_clock)
        return;
    bool start = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // A text queued behind another is a word apart from it, unless a blank stands between.
        if (m_running && !m_lastQueued.isNull() && m_lastQueued != QLatin1Char(' ') && !text.isEmpty() &&
            !text.startsWith(QLatin1Char(' ')))
            m_queue += QLatin1Char(' ');
        m_queue += text;
        if (!m_running) {
            m_running = true;
            start = true;
            m_lastQueued = QChar();
        }
        if (!text.isEmpty())
            m_lastQueued = text.back();
    }
    if (!start)
        return; // the run under way takes it on
    if (m_clock->isVirtual()) {
        run();
        return;
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { threadLoop(); });
    m_work.notify_one();
}

void CwKeyer::threadLoop()
{
    m_clock->raiseWaiterPriority();
    for (;;) {
        {
            std::unique_lock<std::recursive_mutex> lock(m_mutex);
            m_work.wait(lock, [this] { return m_quit || (m_running && !m_queue.isEmpty()); });
            if (m_quit)
                return;
        }
        run();
    }
}

void CwKeyer::run()
{
    m_abort = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // A hand key still closed is opened first.
        openKey(&m_handLine);
    }
    emit runningChanged(true);
    m_keyed.clear();
    emit keyedTextChanged(m_keyed);
    m_deadlineUs = m_clock->monotonicUs();
    // A text handed over just after the last run ended is still a word apart from it.
    if (m_deadlineUs < m_wordEndUs && !queue().startsWith(QLatin1Char(' '))) {
        m_deadlineUs = m_wordEndUs;
        m_clock->sleepUntilUs(m_deadlineUs, m_quit);
    }
    QChar c;
    bool blankLast = false;
    while (takeNext(&c)) {
        m_keyed += c.toUpper();
        emit keyedTextChanged(m_keyed);
        if (c != QLatin1Char('\n') && c != QLatin1Char('"')) {
            SendCwChar(c);
            CwWaitMs(unit());
            blankLast = c == QLatin1Char(' ');
        }
        // CwAbort is seen by the next take, which ends the run.
    }
    // Where the word ends: after the last character's silence, and a blank's when it was none.
    m_wordEndUs = m_deadlineUs + (blankLast ? 0 : 1000 * (letterPauseMs() + unit()));
    emit runningChanged(false);
}

bool CwKeyer::takeNext(QChar* c)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_queue.isEmpty() || m_abort || m_quit) {
        // End of the run: nothing is left for the next.
        m_queue.clear();
        m_abort = false;
        m_running = false;
        return false;
    }
    *c = m_queue.at(0).toLower();
    // Beyond 500 characters the queue drops its tail.
    m_queue = m_queue.mid(1, 500);
    return true;
}

void CwKeyer::SendCwChar(QChar c)
{
    if (c == QLatin1Char(' ')) {
        CwLetterPause();
        return;
    }
    const QString pattern = MorsePattern(c);
    if (!pattern.isEmpty())
        PlayMorsePattern(pattern);
}

void CwKeyer::PlayMorsePattern(const QString& pattern)
{
    m_unitRaw = m_speedRaw;
    for (int i = 0; i < qMin(20, int(pattern.size())); ++i) {
        const QChar mark = pattern.at(i);
        if (mark == QLatin1Char('-')) {
            CwDash();
            CwGapAfterDash();
        } else if (mark == QLatin1Char('.')) {
            CwDot();
            CwGapAfterDot();
        } else if (mark == QLatin1Char('0')) {
            CwLetterPause();
            return;
        } else {
            CwGapAfterDot();
        }
    }
}

void CwKeyer::CwDot()
{
    CwKeyDown();
    CwWaitMs(unit());
    CwKeyUp();
}

void CwKeyer::CwDash()
{
    CwKeyDown();
    CwWaitMs(3 * unit());
    CwKeyUp();
}

void CwKeyer::CwGapAfterDot()
{
    CwWaitMs(QuarterRoundedHalfEven(3 * unit()));
}

void CwKeyer::CwGapAfterDash()
{
    CwWaitMs(QuarterRoundedHalfEven(3 * unit()));
}

void CwKeyer::CwLetterPause()
{
    CwWaitMs(letterPauseMs());
}

void CwKeyer::CwWaitMs(qint64 ms)
{
    if (m_quit)
        return;
    m_deadlineUs += ms * 1000;
    m_clock->sleepUntilUs(m_deadlineUs, m_quit);
}

void CwKeyer::CwKeyDown()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    closeKey(&m_downLine);
    m_deadlineUs = m_clock->monotonicUs();
}

void CwKeyer::CwKeyUp()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    openKey(&m_downLine);
    m_deadlineUs = m_clock->monotonicUs();
}

void CwKeyer::handKeyDown()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_running)
        closeKey(&m_handLine);
}

void CwKeyer::handKeyUp()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    openKey(&m_handLine);
}

void CwKeyer::closeKey(QString* held)
{
    if (m_quit || !held->isEmpty())
        return;
    *held = m_dtr ? QStringLiteral("DTR") : QStringLiteral("RTS");
    setLine(*held, true);
}

void CwKeyer::openKey(QString* held)
{
    // The line that was closed opens, whatever the line boxes say by now.
    if (held->isEmpty())
        return;
    setLine(*held, false);
    held->clear();
}

void CwKeyer::ReleaseCwLine(const QString& line)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setLine(line, false);
}

void CwKeyer::setLine(const QString& line, bool on)
{
    // Errors of the port are let pass: keying goes on with the indicator alone.
    if (m_port && line == QLatin1String("DTR"))
        m_port->setDtr(on);
    else if (m_port && line == QLatin1String("RTS"))
        m_port->setRts(on);
    emit keyIndicator(on);
}

void CwKeyer::stop()
{
    m_quit = true;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_queue.clear();
    }
    m_work.notify_all();
    if (m_clock)
        m_clock->wakeSleepers();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    openKey(&m_downLine);
    openKey(&m_handLine);
}
