// The LdA account test of the settings window ("Probar").
#include "settings/settingswindow.h"

#include "core/services.h"
#include "core/state.h"
#include "online/webwait.h"
#include "platform/dialogs.h"
#include "platform/platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
const char* const kNoConnection = "No parace haber conexión con internet!";

ReadyStateWait* waitOf(SettingsWindow* w)
{
    auto* wait = w->findChild<ReadyStateWait*>();
    return wait ? wait : new ReadyStateWait(w->Timer1, w);
}
}

void SettingsWindow::CountWaitSecond()
{
    ReadyStateWait::CountSecond();
}

void SettingsWindow::TestLdaAccount()
{
    setForeColour(Label3, Qt::black);
    ProgressBar1->setMaximum(ReadyStateWait::kLimitSeconds);
    ProgressBar1->setValue(0);
    Command4->setEnabled(false);

    const QString user = user_lda->text();
    const QString call = Text1->text();
    Services::Request request{Services::LdA, QStringLiteral("/php/vodadoza_c2.php"),
                              {{QStringLiteral("user"), user},
                               {QStringLiteral("pass"), pass_lda->text()},
                               {QStringLiteral("micall"), call}},
                              QLatin1Char('&'), true};
    QUrl url;
    QString why;
    if (!Services::buildUrl(request, &url, &why)) {
        // Nothing is sent: the reason in the label and in a box, the button free again.
        Timer1->stop();
        app().WebWaitSeconds = 0;
        Label3->setText(why);
        Command4->setEnabled(true);
        platform().dialogs->message(this, why, MsgIcon::Exclamation);
        return;
    }
    Label3->setText(QStringLiteral("user=") + user + QStringLiteral("\r\nmicall=") + call + QStringLiteral("\r\n"));
    waitOf(this)->WaitForReadyState(QStringLiteral("lda-account"), url, ProgressBar1, [this](const WebAnswer& a) {
        if (a.ok) {
            // The bar keeps the seconds it showed.
            setForeColour(Label3, Qt::black);
            Label3->setText(a.text);
        } else {
            ProgressBar1->setValue(0);
            setForeColour(Label3, Qt::red);
            QString text = QString::fromUtf8(kNoConnection);
            if (!a.timedOut)
                text += QStringLiteral("\r\n(") + a.error + QLatin1Char(')');
            Label3->setText(text);
        }
        Command4->setEnabled(true);
    });
}
