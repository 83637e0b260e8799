// The real dialogs of the platform layer, driven off screen.
#include "testsupport.h"

#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void saveFileLeavesTheOverwriteQuestionToTheCaller();
};

// The exports ask "sobregraba?" themselves: choosing an existing file in the save dialog must
// not bring a question of the dialog's own before it.
void TestDialogs::saveFileLeavesTheOverwriteQuestionToTheCaller()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("log.adi");
    QFile f(existing);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();

    bool dialogSeen = false;
    bool questionSeen = false;
    // A question of the dialog's own would open inside its accept(): answer it, and note it.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                questionSeen = true;
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            }
        }
    });
    watcher.start(20);
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        dialogSeen = true;
        d->selectFile(existing);
        static_cast<QDialog*>(d)->accept(); // the file dialog's own accept, through its base
    });
    QtDialogs dialogs;
    const QString chosen = dialogs.saveFile(nullptr, "Guardar ADIF", dir.path(), "ADIF (*.adi)");
    QVERIFY(dialogSeen);
    QVERIFY(!questionSeen);
    QCOMPARE(chosen, existing);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
