#include "online/uploads.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/search.h"
#include "edit_search/searchwindow.h"
#include "formats/adif.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "settings/settingswindow.h"
#include "ui/widgets.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace Search;

namespace {
const char* const kDashes = "----------------------------";  // 28
const char* const kShortDashes = "--------------------------"; // 26

struct BandRange {
    int from;
    int to;
    const char* band;
};
constexpr BandRange kBands[] = {{1, 1, "160m"},   {3, 3, "80m"},    {7, 7, "40m"},    {10, 10, "30m"},
                                {14, 14, "20m"},  {18, 18, "17m"},  {21, 21, "15m"},  {24, 24, "12m"},
                                {28, 29, "10m"},  {50, 55, "6m"},   {144, 148, "2m"}, {430, 450, "70cm"}};

const QLatin1String kLdaPath("/php/vodadoza2Tirvane.php");
const QLatin1String kEqslPath("/qslcard/importADIF.cfm");

// "hh:mm" of a listed time as "hhmm": its last five characters without ":".
QString hhmm(const QString& time)
{
    return time.right(5).remove(QLatin1Char(':'));
}
}

QString Uploads::BandFromMhz(const QString& frequency)
{
    const double mhz = LeadingNumber(frequency);
    if (mhz < 1)
        return {};
    const auto whole = static_cast<long long>(mhz);
    for (const BandRange& r : kBands) {
        if (whole >= r.from && whole <= r.to)
            return QLatin1String(r.band);
    }
    return {};
}

QString Uploads::RowBand(const QStringList& cells)
{
    const QString band = BandFromMhz(cells.at(Frec));
    return band.isEmpty() ? cells.at(Banda) : band;
}

Services::Request Uploads::LdaRequest(const QStringList& c, const QString& user, const QString& password,
                                      bool commentAsQslMsg)
{
    QString band = RowBand(c);
    QString mode = c.at(Modo);
    if (mode == QLatin1String("DVoice"))
        mode = QStringLiteral("DV");
    if (!c.at(Satelite).isEmpty())
        mode = QStringLiteral("Sat ") + mode;
    if (mode == QLatin1String("DV IP")) {
        mode = QStringLiteral("DV");
        band = QStringLiteral("VOIP");
    }
    if (mode == QLatin1String("Echo IP")) {
        mode = QStringLiteral("ECHO");
        band = QStringLiteral("VOIP");
    }
    if (mode == QLatin1String("Echo"))
        mode = QStringLiteral("ECHO");
    // Day, month and year in two, two and four digits, as the list shows them.
    QString date = c.at(Fecha);
    const QDate day = QDate::fromString(date, QStringLiteral("d/M/yyyy"));
    if (day.isValid())
        date = day.toString(QStringLiteral("dd/MM/yyyy"));
    return {Services::LdA,
            kLdaPath,
            {{QStringLiteral("user"), user},
             {QStringLiteral("pass"), password},
             {QStringLiteral("micall"), c.at(MiCall)},
             {QStringLiteral("sucall"), c.at(Estacion)},
             {QStringLiteral("banda"), band},
             {QStringLiteral("modo"), mode},
             {QStringLiteral("fecha"), date},
             {QStringLiteral("hora"), hhmm(c.at(Hora))},
             {QStringLiteral("rst"), c.at(RSe)},
             {QStringLiteral("x_qslMSG"), commentAsQslMsg ? c.at(Observaciones) : QString()}},
            QLatin1Char('&'),
            true};
}

QString Uploads::EqslHeader(const QString& version)
{
    return QStringLiteral("VODadoza Tirvane Ver ") + version + QStringLiteral("<EOH>");
}

QString Uploads::EqslRecord(const QStringList& c, bool commentAsQslMsg)
{
    using Adif::AppendAdifField;
    const QString& mode = c.at(Modo);
    const QString& satellite = c.at(Satelite);
    const QString& remarks = c.at(Observaciones);
    const QString& date = c.at(Fecha);
    QString r;
    r.reserve(200);
    AppendAdifField(r, QLatin1String("STATION_CALLSIGN"), c.at(MiCall));
    AppendAdifField(r, QLatin1String("CALL"), c.at(Estacion));
    AppendAdifField(r, QLatin1String("BAND"), RowBand(c));
    const bool echo = mode == QLatin1String("Echo") || mode == QLatin1String("Echo IP");
    if (mode == QLatin1String("DV IP") || mode == QLatin1String("DVoice"))
        AppendAdifField(r, QLatin1String("MODE"), QStringLiteral("DIGITALVOICE"));
    else if (echo)
        AppendAdifField(r, QLatin1String("MODE"), QStringLiteral("FM"));
    else
        AppendAdifField(r, QLatin1String("MODE"), mode);
    AppendAdifField(r, QLatin1String("QSO_DATE"), date.mid(6, 4) + date.mid(3, 2) + date.mid(0, 2));
    AppendAdifField(r, QLatin1String("TIME_ON"), hhmm(c.at(Hora)));
    // One PROP_MODE: an echo QSO through a satellite is a satellite QSO.
    if (echo && satellite.isEmpty())
        AppendAdifField(r, QLatin1String("PROP_MODE"), QStringLiteral("ECH"));
    if (!satellite.isEmpty()) {
        AppendAdifField(r, QLatin1String("PROP_MODE"), QStringLiteral("SAT"));
        AppendAdifField(r, QLatin1String("SAT_NAME"), satellite);
    }
    if (!remarks.isEmpty()) {
        AppendAdifField(r, QLatin1String("COMMENT"), remarks);
        if (commentAsQslMsg)
            AppendAdifField(r, QLatin1String("QSLMSG"), remarks);
    }
    r += QStringLiteral("<EOR><EOF>");
    return r;
}

Services::Request Uploads::EqslRequest(const QString& adifData, const QString& user, const QString& password)
{
    return {Services::eQSL,
            kEqslPath,
            {{QStringLiteral("ADIFData"), adifData},
             {QStringLiteral("EQSL_USER"), user},
             {QStringLiteral("EQSL_PSWD"), password}},
            QLatin1Char('&'),
            true};
}

bool Uploads::AddressReady(Services::Service service, QString* why)
{
    QUrl url;
    return Services::buildUrl({service, service == Services::LdA ? kLdaPath : kEqslPath, {},
                               QLatin1Char('&'), true},
                              &url, why);
}

void AppendUploadStatusLine(QTextEdit* box, unsigned colour, const QString& text)
{
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colourFromWin(colour));
    cursor.setCharFormat(format);
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cursor.insertText(line + QLatin1Char('\n'), format);
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
}

// ---------------------------------------------------------------------------------------------
// The run

UploadRun::UploadRun(SearchWindow* window)
    : QObject(window), m_window(window)
{
}

UploadRun::~UploadRun()
{
    if (m_waiting && platform().web)
        platform().web->cancel(QLatin1String(kChannel));
}

void UploadRun::line(unsigned colour, const QString& text)
{
    AppendUploadStatusLine(m_window->RichTextBox1, colour, text);
}

void UploadRun::setControlsFree(bool free)
{
    SearchWindow* w = m_window;
    for (QWidget* c : {static_cast<QWidget*>(w->Frame2), static_cast<QWidget*>(w->Frame3),
                       static_cast<QWidget*>(w->Command3)})
        c->setEnabled(free);
    if (free) {
        w->UpdateClearFiltersButton();
        w->EnableExportByResultCount();
    } else {
        for (QPushButton* b : {w->Command4, w->Command1, w->Command6, w->Command8})
            b->setEnabled(false);
    }
}

void UploadRun::start(Kind kind, const QList<QStringList>& rows, bool listShort, const QString& user,
                      const QString& password, bool commentAsQslMsg)
{
    AppState& s = app();
    SearchWindow* w = m_window;
    m_kind = kind;
    m_rows = rows;
    m_next = 0;
    m_listShort = listShort;
    m_user = user;
    m_password = password;
    m_qslMsg = commentAsQslMsg;
    m_failed = 0;
    m_unanswered = 0;
    m_running = true;
    setControlsFree(false);

    w->RichTextBox1->clear();
    if (kind == ToLda) {
        w->Frame5->setTitle(QStringLiteral("Respuesta de Log de Argentina ..."));
        w->Command7->setEnabled(false);
        line(Uploads::kBlack, QStringLiteral("Conectando con LdA ..."));
        s.LdaLoadedCount = 0;
        s.LdaDuplicateCount = 0;
    } else {
        s.EqslLoadedCount = 0;
        s.EqslDuplicateCount = 0;
        w->Frame5->setTitle(QStringLiteral("Respuesta de Log eQSL ..."));
        line(Uploads::kBlack, QStringLiteral("Conectando con eQSL ..."));
        line(Uploads::kBlack, QLatin1String(kShortDashes));
        const QString version = s.ProgramVersion.isEmpty() ? QString::fromLatin1(kProgramVersion) : s.ProgramVersion;
        m_header = Uploads::EqslHeader(version);
    }
    s.UploadFatalError = false;
    w->Frame5->setVisible(true);
    w->Frame5->raise();
    w->ProgressBar1->setRange(0, int(rows.size()));
    w->ProgressBar1->setValue(0);
    sendNext();
}

void UploadRun::sendNext()
{
    if (m_next >= m_rows.size()) {
        if (m_listShort)
            errorEnding();
        else
            finish();
        return;
    }
    const QStringList& cells = m_rows.at(m_next);
    if (m_kind == ToLda) {
        WaitForUploadAnswer(Uploads::LdaRequest(cells, m_user, m_password, m_qslMsg));
    } else {
        const QString record = Uploads::EqslRecord(cells, m_qslMsg);
        line(Uploads::kDarkBlue, record.left(75) + QStringLiteral(" ..."));
        WaitForUploadAnswer(Uploads::EqslRequest(m_header + record, m_user, m_password));
    }
}

void UploadRun::WaitForUploadAnswer(const Services::Request& request)
{
    app().UploadResponseArrived = false;
    m_window->Timer2->start();
    QUrl url;
    QString why;
    if (!Services::buildUrl(request, &url, &why)) {
        // servicios.ini changed under the run: nothing more can be sent.
        m_window->Timer2->stop();
        line(Uploads::kRed, why);
        errorEnding();
        return;
    }
    m_waiting = true;
    // Each QSO leaves once: a connection closed before its answer leaves the row unsettled.
    platform().web->get(QLatin1String(kChannel), url, [this](const WebAnswer& a) { answered(a); }, 0,
                        WebClient::Secret::Carried, WebClient::Resend::Never);
}

void UploadRun::answered(const WebAnswer& a)
{
    if (!m_waiting)
        return;
    if (a.answerLost)
        rowUnsettled(a.error);
    else if (!a.ok)
        rowFailed(a.error);
    else if (a.text.trimmed().isEmpty()) // a body that came apart on the way reads as nothing too
        rowFailed(QStringLiteral("el servidor respondió sin datos"));
    else if (!app().SearchListLoading)
        HandleUploadResponse(a.text);
    else
        return; // not taken while the window is being filled: the time-out ends the wait
    endWait();
}

void UploadRun::timeOut()
{
    if (!m_waiting)
        return;
    // Given up: its answer, should it still come, is never read. A request that had gone out
    // may have been taken by the server (so may one whose answer came while the list was
    // being filled); one still on its way to the server has surely not.
    WebClient* web = platform().web;
    const QLatin1String channel(kChannel);
    const bool reached = !web->busy(channel) || web->sent(channel);
    web->cancel(channel);
    if (reached)
        rowUnsettled(QStringLiteral("sin respuesta en 5 s"));
    else
        rowFailed(QStringLiteral("no se pudo conectar con el servidor en 5 s"));
    endWait();
}

void UploadRun::rowFailed(const QString& reason)
{
    ++m_failed;
    const QString call = m_rows.at(m_next).at(Estacion);
    line(Uploads::kRed, QStringLiteral("%1: no se subió (%2)").arg(call, reason));
    app().UploadResponseArrived = true;
}

void UploadRun::rowUnsettled(const QString& reason)
{
    ++m_unanswered;
    const QString call = m_rows.at(m_next).at(Estacion);
    line(Uploads::kOrange, QStringLiteral("%1: %2: puede haberse subido").arg(call, reason));
    app().UploadResponseArrived = true;
}

void UploadRun::HandleUploadResponse(const QString& text)
{
    AppState& s = app();
    s.LastResponseText = text;
    s.ResponseLineColour = Uploads::kDarkGreen;
    auto has = [&text](const char* marker) { return text.contains(QString::fromUtf8(marker)); };
    if (has("Error de Contraseña!")) {
        s.ResponseLineColour = Uploads::kRed;
        s.UploadFatalError = true;
    }
    if (has("NO existe en LdA!")) {
        s.ResponseLineColour = Uploads::kRed;
        s.UploadFatalError = true;
    }
    if (has("Error:"))
        s.ResponseLineColour = Uploads::kRed;
    if (has("duplicado!"))
        s.ResponseLineColour = Uploads::kRed;
    if (has("Call ni Alias"))
        s.ResponseLineColour = Uploads::kRed;
    QProgressBar* bar = m_window->ProgressBar1;
    bar->setValue(qMin(bar->value() + 1, bar->maximum()));
    if (has("duplicado!"))
        ++s.LdaDuplicateCount;
    if (has("OK!"))
        ++s.LdaLoadedCount;
    if (has("Duplicate"))
        ++s.EqslDuplicateCount;
    if (has("Result: 1"))
        ++s.EqslLoadedCount;
    line(s.ResponseLineColour, s.LastResponseText);
    s.UploadResponseArrived = true;
}

void UploadRun::endWait()
{
    m_waiting = false;
    m_window->Timer2->stop();
    ++m_next;
    if (app().UploadFatalError)
        finish();
    else
        sendNext();
}

void UploadRun::barAtEnd()
{
    QProgressBar* bar = m_window->ProgressBar1;
    bar->setValue(bar->maximum());
}

void UploadRun::finish()
{
    const AppState& s = app();
    const bool lda = m_kind == ToLda;
    m_running = false;
    barAtEnd();
    (lda ? m_window->Command7 : m_window->Command8)->setEnabled(true);
    line(Uploads::kDarkBlue, QLatin1String(kDashes));
    line(Uploads::kDarkBlue, QStringLiteral("QSOs   Cargados: ") + QString::number(lda ? s.LdaLoadedCount : s.EqslLoadedCount));
    line(Uploads::kDarkBlue,
         QStringLiteral("QSOs Duplicados: ") + QString::number(lda ? s.LdaDuplicateCount : s.EqslDuplicateCount));
    if (m_failed > 0)
        line(Uploads::kDarkBlue, QStringLiteral("QSOs No subidos: ") + QString::number(m_failed));
    if (m_unanswered > 0)
        line(Uploads::kDarkBlue,
             QStringLiteral("QSOs sin respuesta: %1 (pueden haberse subido)").arg(m_unanswered));
    line(Uploads::kDarkBlue, lda ? QStringLiteral("Desconectado de LdA.") : QStringLiteral("Desconectado de eQSL."));
    line(Uploads::kDarkBlue, QLatin1String(kDashes));
    setControlsFree(true);
}

void UploadRun::errorEnding()
{
    m_running = false;
    barAtEnd();
    if (m_kind == ToLda) {
        m_window->Command7->setEnabled(true);
        line(Uploads::kDarkBlue, QStringLiteral("Desconectado de LdA."));
    } else {
        m_window->Command8->setEnabled(true);
        line(Uploads::kBlack, QStringLiteral("Desconectado de eQSL."));
    }
    setControlsFree(true);
}

void UploadRun::end()
{
    if (!m_running)
        return;
    if (m_waiting && platform().web)
        platform().web->cancel(QLatin1String(kChannel));
    m_window->Timer2->stop();
    m_waiting = false;
    m_running = false;
}

// ---------------------------------------------------------------------------------------------
// The search window's side

namespace {
UploadRun* runOf(SearchWindow* w)
{
    auto* run = w->findChild<UploadRun*>();
    return run ? run : new UploadRun(w);
}

// The account, the address, the warning over 50 rows and the COMMENT question; then the run
// over the listed rows.
void startUpload(SearchWindow* w, UploadRun::Kind kind, const QString& user, const QString& password)
{
    if (w->uploadRunning())
        return;
    Dialogs* dialogs = platform().dialogs;
    if (user.isEmpty() || password.isEmpty()) {
        dialogs->message(w, QStringLiteral("Sin configurar Usuario o Contraseña!"), MsgIcon::Exclamation);
        return;
    }
    QString why;
    if (!Uploads::AddressReady(kind == UploadRun::ToLda ? Services::LdA : Services::eQSL, &why)) {
        dialogs->message(w, why, MsgIcon::Exclamation);
        return;
    }
    if (LeadingNumber(w->Label6->text()) > 50
        && dialogs->message(w,
                            QStringLiteral("Más de 50 QSOs para subir!\r\n\r\npuede que domore mucho tiempo, prosigue o "
                                           "Cancela?\r\n\r\nSUGERENCIA: Filre por fecha para subilos en etapas"),
                            MsgIcon::Exclamation, MsgButtons::OkCancel, MsgResult::Cancel)
               != MsgResult::Ok)
        return;
    w->AskCommentAsQslMsg();
    const int n = qMax(0, int(LeadingNumber(w->Label6->text())));
    if (n == 0) {
        dialogs->message(w, QStringLiteral("No hay QSOs para exportar!"), MsgIcon::Exclamation);
        return;
    }
    // The rows as listed now: a later change of the list leaves the run alone.
    const int listed = qMin(n, w->ListView2->rowCount());
    QList<QStringList> rows;
    rows.reserve(listed);
    for (int i = 0; i < listed; ++i)
        rows << w->ListView2->cells(i);
    runOf(w)->start(kind, rows, listed < n, user, password, app().UseCommentAsQslMsg);
}
}

bool SearchWindow::uploadRunning() const
{
    const auto* run = findChild<UploadRun*>();
    return run && run->running();
}

void SearchWindow::UploadResultsToLda()
{
    const SettingsWindow* settings = Windows::form2();
    startUpload(this, UploadRun::ToLda, settings->Text8->text(), settings->Text7->text());
}

void SearchWindow::UploadResultsToEqsl()
{
    const SettingsWindow* settings = Windows::form2();
    startUpload(this, UploadRun::ToEqsl, settings->Text9->text(), settings->Text10->text());
}

void SearchWindow::MarkUploadResponseTimeout()
{
    app().UploadResponseArrived = true;
    if (auto* run = findChild<UploadRun*>())
        run->timeOut();
}
