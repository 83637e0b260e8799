// The LdA members panel of the provinces window (its hidden "Miembros" button).
#include "online/provinceswindow.h"

#include "app/windows.h"
#include "core/services.h"
#include "core/state.h"
#include "online/webwait.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "settings/settingswindow.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

QString ProvincesWindow::MembersLine(const QString& page)
{
    static const QString kName = QStringLiteral("nomo:");
    static const QString kLast = QStringLiteral("ultimar:");
    const qsizetype p = page.indexOf(kName);
    if (p < 0)
        return page;
    const QString after = page.mid(p + kName.size()).left(2000);
    const qsizetype q = after.indexOf(kLast);
    if (q < 0)
        return page;
    // The character just before each marker is dropped; the text after it is kept whole.
    const QString a = page.left(qMax<qsizetype>(0, p - 1));
    const QString b = after.left(qMax<qsizetype>(0, q - 1));
    const QString c = after.mid(q + kLast.size()).left(2000);
    return a + QLatin1Char(' ') + b + QLatin1Char('>') + c;
}

void ProvincesWindow::FetchLdaMembers()
{
    Services::Request request{Services::LdA, QStringLiteral("/php/vodadoza55.php"), {}, QLatin1Char('&'), false};
    QUrl url;
    QString why;
    if (!Services::buildUrl(request, &url, &why)) {
        platform().dialogs->message(this, why, MsgIcon::Exclamation);
        return;
    }
    url.setQuery(QStringLiteral("")); // the page is asked for with "?" and no keys
    Command1->setEnabled(false);
    Frame5->setVisible(true);
    app().WebWaitSeconds = 0;
    QCoreApplication::processEvents();
    if (!m_membersWait)
        m_membersWait = new ReadyStateWait(Windows::form2()->Timer1, this);
    m_membersWait->WaitForReadyState(
        QStringLiteral("Form14.WebBrowser1"), url, nullptr,
        [this](const WebAnswer& a) {
            if (!a.ok) {
                // The panel stays open and the button disabled until the panel is closed.
                QString text = QStringLiteral("No parace haber conexión con internet!");
                if (!a.timedOut)
                    text += QStringLiteral("\r\n(") + a.error + QLatin1Char(')');
                platform().dialogs->message(this, text, MsgIcon::Exclamation);
                return;
            }
            List3->addItem(MembersLine(a.text));
            List3->setCurrentRow(List3->count() - 1);
            QCoreApplication::processEvents();
        },
        WebClient::Secret::None);
}

void ProvincesWindow::CloseLdaMembersPanel()
{
    Command1->setEnabled(true);
    Frame5->setVisible(false);
}
