#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/services.h"
#include "platform/web.h"

class QTextEdit;
class SearchWindow;

// The uploads of the QSOs listed in the search window to LdA and to eQSL: one request per
// listed row, each answer shown as a coloured line of the reply panel and counted.
namespace Uploads {
// Line colours of the reply panel (Windows colour values).
inline constexpr unsigned kBlack = 0;
inline constexpr unsigned kDarkGreen = 0x4000;
inline constexpr unsigned kRed = 255;
inline constexpr unsigned kDarkBlue = 0xC00000;
// A row whose answer did not come in time: the server may have taken it.
inline constexpr unsigned kOrange = 0x0080FF;

// The band of a frequency in MHz ("7.050") by its whole MHz; empty when the table has none.
QString BandFromMhz(const QString& frequency);
// The band sent for a listed row: the table's, else the band the row itself shows.
QString RowBand(const QStringList& cells);

// The LdA request of a listed row (the cells of a search result row).
Services::Request LdaRequest(const QStringList& cells, const QString& user, const QString& password,
                             bool commentAsQslMsg);
// "VODadoza Tirvane Ver <version><EOH>".
QString EqslHeader(const QString& version);
// The ADIF record of a listed row, ending in "<EOR><EOF>".
QString EqslRecord(const QStringList& cells, bool commentAsQslMsg);
Services::Request EqslRequest(const QString& adifData, const QString& user, const QString& password);

// The service can take a password now: it has an https address in servicios.ini. False with
// why in Spanish.
bool AddressReady(Services::Service service, QString* why);
}

// One line at the end of the reply panel's box, in a colour (Windows value); the caret follows.
void AppendUploadStatusLine(QTextEdit* box, unsigned colour, const QString& text);

// A run of one upload over the rows listed when it started. Each row's request is awaited
// until its answer or the tick of the search window's Timer2, whichever comes first; a request
// not answered by then is given up, so an answer always belongs to its own row. No event loop
// runs inside: answers and ticks drive the run.
class UploadRun : public QObject {
    Q_OBJECT
public:
    enum Kind { ToLda, ToEqsl };
    static constexpr const char* kChannel = "upload";

    explicit UploadRun(SearchWindow* window);
    ~UploadRun() override;

    // rows: the listed rows to send; listShort: the count named more rows than the list holds.
    void start(Kind kind, const QList<QStringList>& rows, bool listShort, const QString& user,
               const QString& password, bool commentAsQslMsg);
    bool running() const { return m_running; }
    // Timer2 ticked: the row's request is given up.
    void timeOut();
    // The window closes: the run ends where it is, without summary.
    void end();

private:
    void sendNext();
    void WaitForUploadAnswer(const Services::Request& request);
    void answered(const WebAnswer& a);
    void HandleUploadResponse(const QString& text);
    // The row surely did not reach the server's log.
    void rowFailed(const QString& reason);
    // The row's request left whole but no whole answer came: the server may have taken it.
    void rowUnsettled(const QString& reason);
    // The run is over, whatever its answers were.
    void barAtEnd();
    void endWait();
    void finish();
    void errorEnding();
    void setControlsFree(bool free);
    void line(unsigned colour, const QString& text);

    SearchWindow* m_window;
    Kind m_kind = ToLda;
    QList<QStringList> m_rows;
    int m_next = 0;
    bool m_listShort = false;
    bool m_running = false;
    bool m_waiting = false;
    QString m_user;
    QString m_password;
    QString m_header;
    bool m_qslMsg = false;
    int m_failed = 0;     // rows that surely did not reach the server's log
    int m_unanswered = 0; // rows sent without a whole answer back: the server may have taken them
};
