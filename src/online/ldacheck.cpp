#include "online/ldacheck.h"

#include "app/windows.h"
#include "contest/contestanalysis.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "online/webwait.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "settings/settingswindow.h"
#include "store/database.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QTimer>

namespace {
const char* const kNoConnection = "No parace haber conexión con internet!";
const QString kCrLf = QStringLiteral("\r\n");
}

namespace LdaCheck {

QString BandOf(const QString& banda)
{
    if (banda.contains(QLatin1Char('m')))
        return banda;
    // A frequency "MHz.kHz.Hz": "#" one digit.
    static const struct {
        QRegularExpression pattern;
        const char* band;
    } kPatterns[] = {
        {QRegularExpression(QStringLiteral("^1\\.\\d{3}\\.\\d$")), "160m"},
        {QRegularExpression(QStringLiteral("^3\\.\\d{3}\\.\\d$")), "80m"},
        {QRegularExpression(QStringLiteral("^7\\.\\d{3}\\.\\d$")), "40m"},
        {QRegularExpression(QStringLiteral("^10\\.\\d{3}\\.\\d$")), "30m"},
        {QRegularExpression(QStringLiteral("^14\\.\\d{3}\\.\\d$")), "20m"},
        {QRegularExpression(QStringLiteral("^18\\.\\d{3}\\.\\d$")), "17m"},
        {QRegularExpression(QStringLiteral("^21\\.\\d{3}\\.\\d$")), "15m"},
        {QRegularExpression(QStringLiteral("^24\\.\\d{3}\\.\\d$")), "12m"},
        {QRegularExpression(QStringLiteral("^28\\.\\d{3}\\.\\d$")), "10m"},
        {QRegularExpression(QStringLiteral("^5\\d\\.\\d{3}\\.\\d$")), "6m"},
        {QRegularExpression(QStringLiteral("^14\\d\\.\\d{3}\\.\\d$")), "2m"},
    };
    for (const auto& p : kPatterns) {
        if (p.pattern.match(banda).hasMatch())
            return QLatin1String(p.band);
    }
    // No band of its own: sent as stored, never with another QSO's band.
    return banda;
}

void Select(const QsoRow& r, Selection* s)
{
    if (r.Estacion.trimmed().isEmpty())
        return;
    ++s->withCall;
    if (LeadingNumber(r.LdA) == 2) {
        ++s->confirmed;
    } else if (r.Estacion.contains(QLatin1String("/MM")) || r.Estacion.contains(QLatin1String("/MA"))) {
        ++s->mobile;
    } else if (r.Argento.trimmed().isEmpty()) {
        ++s->notArgentine;
    } else {
        Entry e;
        e.id = r.id;
        e.micall = r.MyCall;
        e.sucall = r.Estacion;
        e.banda = BandOf(r.Banda);
        e.modo = r.Nombre_Sat.trimmed().isEmpty() ? r.Modo : QStringLiteral("Sat");
        e.fecha = QString(r.Fecha).replace(QLatin1Char('-'), QLatin1Char('/'));
        e.hora = FormatTimeHhMm(r.Hora).remove(QLatin1Char(':')).left(4);
        e.rst = r.RSE;
        if (!s->ownCalls.contains(e.micall))
            s->ownCalls.append(e.micall);
        s->send.append(e);
    }
}

bool SelectLog(const QString& log, Selection* s, QString* error)
{
    *s = Selection();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!Db::select(q, QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]=? ORDER BY [Fecha] ASC, [Hora] ASC, id ASC"),
                    {log}, error))
        return false;
    const QsoStore::RowReader reader(q);
    while (q.next())
        Select(reader.read(q), s);
    if (q.lastError().isValid()) {
        if (error)
            *error = Db::errorText(q.lastError());
        return false;
    }
    return true;
}

QString NothingToSend(const QString& log, const Selection& s)
{
    if (s.withCall == 0)
        return QStringLiteral("No hay QSOs en el log ") + log;
    if (!s.send.isEmpty())
        return {};
    if (s.confirmed == 0)
        return QStringLiteral("No hay estaciones argentinas en") + kCrLf + QStringLiteral("Log: ") + log;
    return QStringLiteral("No hay estaciones argentinas que no se hayan subido a LdA en") + kCrLf
           + QStringLiteral("Log: ") + log;
}

QString Question(const QString& log, const Selection& s)
{
    const int total = int(s.send.size());
    const int calls = int(s.ownCalls.size());
    QString list;
    for (const QString& c : s.ownCalls)
        list += c + QLatin1Char(' ');
    list += QLatin1Char(' ');
    QString text = QStringLiteral("log %1 con %2 QSO(s)").arg(log).arg(total + s.mobile + s.notArgentine) + kCrLf + kCrLf
                   + QStringLiteral("Estaciones NO Argentinas: %1").arg(s.notArgentine) + kCrLf
                   + QStringLiteral("Estaciones Móviles: %1").arg(s.mobile) + kCrLf + kCrLf;
    if (calls == 1)
        text += QStringLiteral("Call: ") + list + kCrLf;
    else
        text += QStringLiteral("%1 Calls: ").arg(calls) + list + kCrLf
                + QStringLiteral("Aquellos Alias de los %1 que no estén registrados en LdA No serán subidos.").arg(calls)
                + kCrLf + kCrLf;
    if (total > kMaxPerRun)
        text += QStringLiteral("Se Tienen %1 QSOs, se enviarán solo los %2 primeros").arg(total).arg(kMaxPerRun) + kCrLf;
    text += QStringLiteral("Sube a LdA el log %1 con %2 QSO(s)?").arg(log).arg(qMin(total, kMaxPerRun));
    return text;
}

Services::Request RequestOf(const Entry& e, const QString& user, const QString& password)
{
    return {Services::LdA,
            QStringLiteral("/php/vodadoza3.php"),
            {{QStringLiteral("user"), user},
             {QStringLiteral("pass"), password},
             {QStringLiteral("micall"), e.micall},
             {QStringLiteral("sucall"), e.sucall},
             {QStringLiteral("banda"), e.banda},
             {QStringLiteral("modo"), e.modo},
             {QStringLiteral("fecha"), e.fecha},
             {QStringLiteral("hora"), e.hora},
             {QStringLiteral("rst"), e.rst}},
            QLatin1Char('&'),
            true};
}

Outcome Classify(int k, const QString& answer, const QString& sucall)
{
    Outcome o;
    const QString number = QString::number(k) + QLatin1Char(' ');
    if (answer.contains(QLatin1String("LdA")) || answer.contains(QStringLiteral("Contraseña"))
        || answer.contains(QLatin1String("Argentina"))) {
        o.error = true;
        o.line = answer.contains(QLatin1String("Argentina")) ? number + sucall + QStringLiteral(" No lo considera LdA")
                                                             : number + answer;
        return o;
    }
    // Six tokens up to the first six blanks, then the rest. A shorter answer leaves its last
    // tokens empty and what could not be cut as the rest.
    QString tokens[6];
    QString rest = answer;
    for (QString& t : tokens) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        t = rest.left(blank);
        rest = rest.mid(blank + 1);
    }
    rest = rest.left(2000);
    QString status;
    if (rest.contains(QLatin1String("duplicado!N"))) {
        status = QStringLiteral("Chequeado, aún no Confirmado!");
        o.unconfirmed = true;
        o.writes << QStringLiteral("1");
    }
    if (rest.contains(QLatin1String("duplicado!Y")) || rest.contains(QLatin1String("duplicado!S"))) {
        status = QStringLiteral("Chequeado, Confirmado!");
        o.writes << QStringLiteral("2");
    }
    if (rest.contains(QLatin1String("Guardado"))) {
        status = QStringLiteral("Subido!");
        o.uploaded = true;
        o.writes << QStringLiteral("1");
    }
    if (status.isEmpty()) {
        // Nothing LdA is known to say: shown as it came, an error, the QSO left alone.
        o.error = true;
        o.line = number + answer;
        return o;
    }
    o.line = number + tokens[0] + QLatin1Char('>') + tokens[1] + QLatin1Char(' ') + tokens[2] + QLatin1Char('/')
             + tokens[3] + QStringLiteral(" >") + status;
    o.selectLine = true;
    return o;
}

QStringList Summary(int unconfirmed, int uploaded, int errors)
{
    QStringList lines;
    if (unconfirmed != 0)
        lines << QStringLiteral("%1 QSOs Chequeados por confirmación").arg(unconfirmed);
    if (uploaded != 0)
        lines << QStringLiteral("%1 QSOs subidos").arg(uploaded);
    if (errors != 0)
        lines << QStringLiteral("%1 QSOs con error").arg(errors);
    return lines;
}
}

bool SetQsoLdaFlag(qint64 id, const QString& value, QString* error)
{
    return Db::exec(QStringLiteral("UPDATE Tabla1 SET [LdA]=? WHERE [id]=?"), {value, id}, error);
}

void MarkUploadTick()
{
    app().UploadTickSeen = true;
}

namespace {

// One run: sends the QSOs one after the other, each after the answer to the one before and
// at least one tick of Timer10 later.
class LdaCheckRun : public QObject {
public:
    LdaCheckRun(MainWindow* main, LdaCheck::Selection selection, QString user, QString password)
        : QObject(main), m_main(main), m_selection(std::move(selection)), m_user(std::move(user)),
          m_password(std::move(password))
    {
        m_count = qMin(int(m_selection.send.size()), LdaCheck::kMaxPerRun);
        m_wait = new ReadyStateWait(Windows::form2()->Timer1, this);
        connect(main->Timer10, &QTimer::timeout, this, &LdaCheckRun::ticked);
    }

    void start()
    {
        m_main->Timer10->start();
        sendNext();
    }

private:
    QListWidget* list() const { return Windows::form13()->List1; }

    void sendNext()
    {
        if (m_sent == m_count) {
            finish();
            return;
        }
        const LdaCheck::Entry& e = m_selection.send.at(m_sent++);
        app().UploadTickSeen = false;
        QUrl url;
        QString why;
        if (!Services::buildUrl(LdaCheck::RequestOf(e, m_user, m_password), &url, &why)) {
            stop(why);
            return;
        }
        // An upload: each QSO leaves once.
        m_wait->WaitForReadyState(QStringLiteral("lda-check"), url, nullptr,
                                  [this](const WebAnswer& a) { answered(a); }, WebClient::Secret::Carried,
                                  WebClient::Resend::Never);
    }

    void answered(const WebAnswer& a)
    {
        if (a.status == 0) {
            QString text = QString::fromUtf8(kNoConnection);
            if (!a.timedOut)
                text += QStringLiteral("\r\n(") + a.error + QLatin1Char(')');
            Windows::form13()->hide();
            stop(text);
            return;
        }
        // An answer with an HTTP failure is listed like any answer without a marker.
        const LdaCheck::Entry& e = m_selection.send.at(m_sent - 1);
        const LdaCheck::Outcome o = LdaCheck::Classify(m_sent, a.ok ? a.text : a.error, e.sucall);
        list()->addItem(o.line);
        if (o.selectLine)
            list()->setCurrentRow(list()->count() - 1);
        m_errors += o.error ? 1 : 0;
        m_unconfirmed += o.unconfirmed ? 1 : 0;
        m_uploaded += o.uploaded ? 1 : 0;
        for (const QString& value : o.writes) {
            QString error;
            if (!SetQsoLdaFlag(e.id, value, &error))
                platform().dialogs->message(m_main, error, MsgIcon::Exclamation);
        }
        if (app().UploadTickSeen)
            QTimer::singleShot(0, this, &LdaCheckRun::sendNext);
        else
            m_waitingTick = true;
    }

    void ticked()
    {
        if (!m_waitingTick)
            return;
        m_waitingTick = false;
        sendNext();
    }

    void finish()
    {
        const QStringList summary = LdaCheck::Summary(m_unconfirmed, m_uploaded, m_errors);
        list()->addItems(summary);
        if (!summary.isEmpty())
            list()->setCurrentRow(list()->count() - 1);
        m_main->ShowFirstPage();
        stop(QString());
    }

    // Ends the run, with a message when why is not empty.
    void stop(const QString& why)
    {
        m_main->Timer10->stop();
        app().UploadTickSeen = false;
        m_waitingTick = false;
        deleteLater();
        s_running = nullptr;
        if (!why.isEmpty())
            platform().dialogs->message(m_main, why, MsgIcon::Exclamation);
    }

public:
    static inline QPointer<LdaCheckRun> s_running;

private:
    MainWindow* m_main;
    LdaCheck::Selection m_selection;
    QString m_user;
    QString m_password;
    ReadyStateWait* m_wait = nullptr;
    int m_count = 0;
    int m_sent = 0;
    int m_unconfirmed = 0;
    int m_uploaded = 0;
    int m_errors = 0;
    bool m_waitingTick = false;
};
}

bool LdaCheckRunning()
{
    return !LdaCheckRun::s_running.isNull();
}

void UploadLogToLdaAndCheck()
{
    MainWindow* main = Windows::form1();
    Dialogs* dialogs = platform().dialogs;
    if (LdaCheckRunning()) {
        // Two runs would share one answer: the second waits for the first to end.
        dialogs->message(main, QStringLiteral("Ya se están subiendo QSOs a LdA: espere a que termine."),
                         MsgIcon::Exclamation);
        return;
    }
    SettingsWindow* settings = Windows::form2();
    const QString user = settings->user_lda->text();
    const QString password = settings->pass_lda->text();
    if (user.isEmpty() || password.isEmpty()) {
        dialogs->message(main,
                         user.isEmpty() ? QStringLiteral("Falta configurar el usuario de LdA!")
                                        : QStringLiteral("Falta configurar la contraseña de LdA!"),
                         MsgIcon::Exclamation);
        if (!settings->isVisible()) {
            settings->setWindowModality(Qt::NonModal); // shown beside the main window
            settings->show();
        }
        return;
    }
    // Without a safe LdA address nothing can go: said before anything is read.
    QUrl url;
    QString why;
    if (!Services::buildUrl(LdaCheck::RequestOf({}, user, password), &url, &why)) {
        dialogs->message(main, why, MsgIcon::Exclamation);
        return;
    }
    ContestAnalysisWindow* progress = Windows::form13();
    progress->List1->clear();

    const QString log = app().CurrentLogName;
    LdaCheck::Selection selection;
    QString error;
    if (!LdaCheck::SelectLog(log, &selection, &error)) {
        dialogs->message(main, error, MsgIcon::Exclamation);
        return;
    }
    const QString nothing = LdaCheck::NothingToSend(log, selection);
    if (!nothing.isEmpty()) {
        dialogs->message(main, nothing, MsgIcon::Exclamation);
        return;
    }
    if (!progress->isVisible()) {
        progress->setWindowModality(Qt::NonModal);
        progress->show();
    }
    if (dialogs->message(main, LdaCheck::Question(log, selection), MsgIcon::Question, MsgButtons::YesNo,
                         MsgResult::No)
        != MsgResult::Yes) {
        progress->hide();
        return;
    }
    auto* run = new LdaCheckRun(main, std::move(selection), user, password);
    LdaCheckRun::s_running = run;
    run->start();
}
