#include "settings/settingswindow.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "platform/audio.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "rules/scramble.h"
#include "store/province.h"
#include "ui/lifecycle.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kBarWidth = 300;   // sFondo, the whole progress bar
constexpr int kBarStart = 1;     // sPorcentaje at rest: 15 twips

template <typename T>
T* make(QWidget* parent, const QString& name)
{
    T* w = new T(parent);
    w->setObjectName(name);
    return w;
}

QLineEdit* box(QWidget* parent, const QString& name, int maxLength = 0, bool password = false)
{
    auto* e = make<QLineEdit>(parent, name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = make<QPushButton>(parent, name);
    b->setText(text);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A button that shows a picture; a reader names it by what it does, as its tip says.
QPushButton* pictureButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = button(parent, name, QString());
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFixedSize(34, 28);
    return b;
}

// The picture held down to show a password.
ClickLabel* eye(QWidget* parent, const QString& name, QLineEdit* password)
{
    auto* l = make<ClickLabel>(parent, name);
    l->setPixmap(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(18, 18));
    l->setCursor(Qt::PointingHandCursor);
    QObject::connect(l, &ClickLabel::pressed, password, [password] { password->setEchoMode(QLineEdit::Normal); });
    QObject::connect(l, &ClickLabel::released, password, [password] { password->setEchoMode(QLineEdit::Password); });
    return l;
}

// The password box with its picture beside it; the box stays beside its caption, which names it.
QHBoxLayout* withEye(QLineEdit* password, ClickLabel* picture)
{
    auto* h = new QHBoxLayout;
    h->addWidget(password);
    h->addWidget(picture);
    return h;
}
}

SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Configuración"));
    setModal(true);

    // Station.
    auto* station = make<QGroupBox>(this, QStringLiteral("Frame1"));
    Text1 = box(station, QStringLiteral("Text1"), 15);
    Text2 = box(station, QStringLiteral("Text2"), 15);
    Text3 = box(station, QStringLiteral("Text3"), 3);
    Text3->setText(QStringLiteral("-3"));
    Text4 = box(station, QStringLiteral("Text4"), 6);
    auto* stationForm = new QFormLayout(station);
    stationForm->addRow(QStringLiteral("Estación"), Text1);
    stationForm->addRow(QStringLiteral("Operador"), Text2);
    stationForm->addRow(QStringLiteral("Diferencia UTC"), Text3);
    stationForm->addRow(QStringLiteral("Grid Locator"), Text4);

    auto* screenBox = make<QGroupBox>(this, QStringLiteral("Frame2"));
    screenBox->setTitle(QStringLiteral("Pantalla"));
    panta = make<QCheckBox>(screenBox, QStringLiteral("panta"));
    panta->setText(QStringLiteral("Oscura"));
    (new QVBoxLayout(screenBox))->addWidget(panta);

    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("Guardar"));
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("Cancelar"));

    // The accounts.
    auto account = [this](const QString& frame, const QString& title, QLineEdit*& user, const QString& userName,
                          QLineEdit*& password, const QString& passwordName, ClickLabel*& picture,
                          const QString& pictureName) {
        auto* g = make<QGroupBox>(this, frame);
        g->setTitle(title);
        user = box(g, userName);
        password = box(g, passwordName, 0, true);
        picture = eye(g, pictureName, password);
        auto* f = new QFormLayout(g);
        f->addRow(QStringLiteral("Usuario"), user);
        auto* caption = new QLabel(QStringLiteral("Contraseña"), g);
        f->addRow(caption, withEye(password, picture));
        LabelBoxes({{caption, password}});
        return g;
    };
    QGroupBox* lda = account(QStringLiteral("Frame3"), QStringLiteral("Log de Argentina"), Text8, QStringLiteral("Text8"),
                             Text7, QStringLiteral("Text7"), Image2, QStringLiteral("Image2"));
    QGroupBox* eqsl = account(QStringLiteral("Frame4"), QStringLiteral("eQSL"), Text9, QStringLiteral("Text9"), Text10,
                              QStringLiteral("Text10"), Image3, QStringLiteral("Image3"));
    QGroupBox* qrz = account(QStringLiteral("Frame5"), QStringLiteral("QRZ.com"), Text5, QStringLiteral("Text5"), Text6,
                             QStringLiteral("Text6"), Image1, QStringLiteral("Image1"));

    // The CQ caller: PTT port and the recorded message.
    auto* caller = make<QGroupBox>(this, QStringLiteral("Frame6"));
    caller->setTitle(QStringLiteral("Llamador CQ ..."));
    Puerto = make<QComboBox>(caller, QStringLiteral("Puerto"));
    Puerto->setEditable(false);
    Puerto->setMinimumWidth(110);
    RTS = make<QCheckBox>(caller, QStringLiteral("RTS"));
    RTS->setText(QStringLiteral("RTS (7)"));
    DTR = make<QCheckBox>(caller, QStringLiteral("DTR"));
    DTR->setText(QStringLiteral("DTR (4)"));
    Command8 = button(caller, QStringLiteral("Command8"), QStringLiteral("Prueba de PTT"));
    Command5 = pictureButton(caller, QStringLiteral("Command5"), QStyle::SP_DialogOpenButton,
                             QStringLiteral("Elegir Archivo de audio"));
    Command6 = pictureButton(caller, QStringLiteral("Command6"), QStyle::SP_MediaPlay, QStringLiteral("Reproducir"));
    Command7 = pictureButton(caller, QStringLiteral("Command7"), QStyle::SP_MediaStop, QStringLiteral("Detener"));
    Command7->setEnabled(false);
    Label6 = make<QLabel>(caller, QStringLiteral("Label6"));
    Label6->setFrameShape(QFrame::Box);
    Label6->setMinimumHeight(22);
    Label6->setTextInteractionFlags(Qt::NoTextInteraction);
    setBackColour(Label6, Qt::white);
    auto* bar = new QWidget(caller);
    bar->setFixedSize(kBarWidth, 12);
    sFondo = make<QFrame>(bar, QStringLiteral("sFondo"));
    sFondo->setGeometry(0, 0, kBarWidth, 12);
    setBackColour(sFondo, QColor(192, 192, 192));
    sPorcentaje = make<QFrame>(bar, QStringLiteral("sPorcentaje"));
    sPorcentaje->setGeometry(0, 0, kBarStart, 12);
    setBackColour(sPorcentaje, QColor(0, 0, 255));
    Label7 = make<QLabel>(caller, QStringLiteral("Label7"));
    Label7->setText(QStringLiteral("Si no desea usar un puerto Serie para el PTT, puede usar el VOX del equipo de radio."));
    Label7->setWordWrap(true);

    auto* callerGrid = new QGridLayout(caller);
    auto* portCaption = new QLabel(QStringLiteral("Puerto"), caller);
    LabelBoxes({{portCaption, Puerto}});
    callerGrid->addWidget(portCaption, 0, 0);
    callerGrid->addWidget(Puerto, 0, 1);
    callerGrid->addWidget(RTS, 0, 2);
    callerGrid->addWidget(DTR, 0, 3);
    callerGrid->addWidget(Command8, 0, 4);
    auto* playerRow = new QHBoxLayout;
    playerRow->addWidget(Command5);
    playerRow->addWidget(Command6);
    playerRow->addWidget(Command7);
    playerRow->addWidget(bar);
    playerRow->addStretch(1);
    callerGrid->addLayout(playerRow, 1, 0, 1, 5);
    callerGrid->addWidget(Label6, 2, 0, 1, 5);
    callerGrid->addWidget(Label7, 3, 0, 1, 5);

    // Controls kept out of sight: their values come from config.ini and pass through every save.
    auto* hidden = make<QWidget>(this, QStringLiteral("fuera"));
    auto* ldaAccount = make<QGroupBox>(hidden, QStringLiteral("Frame7"));
    ldaAccount->setTitle(QStringLiteral("LdA"));
    user_lda = box(ldaAccount, QStringLiteral("user_lda"));
    pass_lda = box(ldaAccount, QStringLiteral("pass_lda"), 0, true);
    Command3 = button(ldaAccount, QStringLiteral("Command3"), QStringLiteral("?"));
    Command4 = button(ldaAccount, QStringLiteral("Command4"), QStringLiteral("Probar"));
    auto* ldaForm = new QFormLayout(ldaAccount);
    ldaForm->addRow(QStringLiteral("Usuario (email):"), user_lda);
    ldaForm->addRow(QStringLiteral("Contraseña:"), pass_lda);
    ldaForm->addRow(Command3, Command4);
    Label3 = make<QLabel>(hidden, QStringLiteral("Label3"));
    Combo1 = make<QComboBox>(hidden, QStringLiteral("Combo1"));
    Combo2 = make<QComboBox>(hidden, QStringLiteral("Combo2"));
    ProgressBar1 = make<QProgressBar>(hidden, QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 15);
    ProgressBar1->setValue(0);
    auto* hiddenForm = new QFormLayout(hidden);
    hiddenForm->addRow(ldaAccount);
    hiddenForm->addRow(Label3);
    hiddenForm->addRow(QStringLiteral("mseg. antes"), Combo1);
    hiddenForm->addRow(QStringLiteral("mseg. después"), Combo2);
    hiddenForm->addRow(ProgressBar1);
    hidden->setVisible(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // Layout of the visible part.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* left = new QVBoxLayout;
    left->addWidget(station);
    left->addWidget(screenBox);
    left->addStretch(1);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(lda);
    right->addWidget(eqsl);
    right->addWidget(qrz);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(caller);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // The devices.
    if (platform().serial)
        MSComm1 = platform().serial->create();
    if (platform().audio) {
        MMControl1 = platform().audio->create(this);
        connect(MMControl1, &AudioPlayer::finished, this, &SettingsWindow::VoicePlayDone);
        connect(MMControl1, &AudioPlayer::progress, this, &SettingsWindow::VoicePlayProgress);
        connect(MMControl1, &AudioPlayer::failed, this, &SettingsWindow::VoicePlayFailed);
    }

    // Handlers.
    connect(Command1, &QPushButton::clicked, this, &SettingsWindow::SaveConfig);
    connect(Command2, &QPushButton::clicked, this, &SettingsWindow::CloseConfigDialog);
    connect(Text4, &QLineEdit::textChanged, this, &SettingsWindow::CheckGridCharAsTyped);
    connect(Command4, &QPushButton::clicked, this, &SettingsWindow::TestLdaAccount);
    connect(Timer1, &QTimer::timeout, this, &SettingsWindow::CountWaitSecond);
    // Pasted text obeys the same rules as typed keys.
    const std::pair<QLineEdit*, KeyRule> rules[] = {
        {Text1, KeyRule::Callsign}, {Text2, KeyRule::Callsign}, {Text3, KeyRule::UtcOffset}, {Text4, KeyRule::Grid}};
    for (const auto& [box, rule] : rules)
        KeepEditedTextToRule(box, rule);
    connect(RTS, &QCheckBox::toggled, this, &SettingsWindow::SelectRtsPin);
    connect(DTR, &QCheckBox::toggled, this, &SettingsWindow::SelectDtrPin);
    connect(panta, &QCheckBox::toggled, this, &SettingsWindow::ToggleDarkScreen);
    connect(Puerto, &QComboBox::currentIndexChanged, this, &SettingsWindow::OpenPttPort);
    connect(Command8, &QPushButton::pressed, this, &SettingsWindow::PttTestOn);
    connect(Command8, &QPushButton::released, this, &SettingsWindow::PttTestOff);
    connect(Command5, &QPushButton::clicked, this, &SettingsWindow::ChooseVoiceFile);
    connect(Command6, &QPushButton::clicked, this, &SettingsWindow::PlayVoiceFile);
    connect(Command7, &QPushButton::clicked, this, &SettingsWindow::StopVoiceFile);

    // Tab goes through every control in its order on the screen: the station column down to
    // "Guardar" and "Cancelar", the accounts, then the CQ caller row by row. The buttons take
    // the focus from Tab alone: a click leaves it in the box it was in.
    ChainTabOrder({Text1, Text2, Text3, Text4, panta, Command1, Command2, Text8, Text7, Text9, Text10, Text5, Text6,
                   Puerto, RTS, DTR, Command8, Command5, Command6, Command7});

    // The window sees every key before its controls.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::showModal()
{
    adjustSize();
    if (QScreen* s = screen() ? screen() : QApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    exec();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Only the widget the key was sent to previews it, not the parents it may travel on to.
        QWidget* target = focusWidget() ? focusWidget() : this;
        if (watched != target)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SaveConfig();
            // The key still goes on to the control; at a button it was "Guardar"'s, and presses
            // no other.
            return qobject_cast<QPushButton*>(watched) != nullptr;
        }
        KeyRule rule;
        if (watched == Text1 || watched == Text2)
            rule = KeyRule::Callsign;
        else if (watched == Text4)
            rule = KeyRule::Grid;
        else if (watched == Text3)
            rule = KeyRule::UtcOffset;
        else
            return false;
        return FilterKeyEvent(static_cast<QLineEdit*>(watched), key, rule);
    }
    if (watched == Command3 && event->type() == QEvent::MouseButtonPress)
        pass_lda->setEchoMode(QLineEdit::Normal); // shown while "?" is held, with any button
    if (watched == Command3 && event->type() == QEvent::MouseButtonRelease)
        pass_lda->setEchoMode(QLineEdit::Password);
    if (event->type() == QEvent::FocusOut && watched == Text4) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason ||
            why == Qt::ShortcutFocusReason || why == Qt::OtherFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && !Text4->hasFocus())
                    CheckOwnGridLength();
            });
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsWindow::closeEvent(QCloseEvent* e)
{
    // Only "Guardar" and "Cancelar" leave the window.
    e->ignore();
}

void SettingsWindow::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void SettingsWindow::reject()
{
    // Escape and the window manager's close do not leave the window.
}

void SettingsWindow::refuse(QWidget* box, const QString& text, MsgIcon icon)
{
    platform().dialogs->message(this, text, icon);
    FocusIfPossible(box);
}

bool SettingsWindow::settingsRefused()
{
    const QString call = Text1->text();
    if (call.isEmpty()) {
        refuse(Text1, QStringLiteral("La Señal Distintiva de la Estación es obligatiria!"), MsgIcon::Exclamation);
        return true;
    }
    if (!CallHasLettersAndDigits(call)) {
        refuse(Text1, call + QStringLiteral(" no es una señal distintiva!"), MsgIcon::Critical);
        return true;
    }
    const QString op = Text2->text();
    if (!op.isEmpty() && !CallHasLettersAndDigits(op)) {
        refuse(Text2, op + QStringLiteral(" no es una señal distintiva!"), MsgIcon::Critical);
        return true;
    }
    // Every stored time is moved by this difference: only whole hours of a real time zone.
    static const QRegularExpression hours(QStringLiteral("^-?[0-9]{1,2}$"));
    const QString utc = Text3->text();
    if (!hours.match(utc).hasMatch() || utc.toInt() < -12 || utc.toInt() > 14) {
        refuse(Text3, QStringLiteral("Diferencia UTC incorrecta! Escriba las horas enteras, de -12 a 14."),
               MsgIcon::Exclamation);
        return true;
    }
    // The boxes go to config.ini as they stand (the UTC difference and the grid are held to
    // their own rules, the passwords are checked below, after scrambling).
    const struct {
        QLineEdit* box;
        const char* what;
    } names[] = {{Text1, "La Señal Distintiva de la Estación"}, {Text2, "El Operador"},
                 {Text8, "El Usuario de Log de Argentina"}, {Text9, "El Usuario de eQSL"},
                 {Text5, "El Usuario de QRZ.com"}};
    for (const auto& n : names) {
        if (!ConfigCanHold(n.box->text())) {
            refuse(n.box, ConfigCannotHoldMessage(QString::fromUtf8(n.what)), MsgIcon::Exclamation);
            return true;
        }
    }
    const int grid = int(Text4->text().size());
    if (grid != 0 && grid != 6) {
        refuse(Text4, QStringLiteral("Grilla incorrecta!"), MsgIcon::Exclamation);
        return true;
    }
    const struct {
        QLineEdit* box;
        const char* service;
    } passwords[] = {{Text6, "QRZ.com"}, {Text7, "Log de Argentina"}, {Text10, "eQSL"}};
    for (const auto& p : passwords) {
        if (!PasswordStorable(p.box->text())) {
            refuse(p.box,
                   QStringLiteral("La Contraseña de %1 tiene caracteres que no se pueden guardar! Use otra contraseña.")
                       .arg(QLatin1String(p.service)),
                   MsgIcon::Exclamation);
            return true;
        }
    }
    return false;
}

void SettingsWindow::SaveConfig()
{
    if (settingsRefused())
        return;
    // Settings config.ini does not take change nothing: the window stays open with the edits,
    // to save again or leave with "Cancelar".
    if (!WriteConfigFile(OnWriteFailure::KeepShown))
        return;
    app().FirstRun = false;
    Windows::presenceTimer()->start(); // the presence notice goes out again
    hide();
}

void SettingsWindow::CloseConfigDialog()
{
    if (app().FirstRun) {
        EndProgram(); // nothing is saved
        return;
    }
    if (settingsRefused())
        return;
    if (!app().StartingUp)
        Windows::presenceTimer()->stop(); // cancels a presence notice still waiting
    // The window is left also when config.ini does not take the settings: they are then the
    // ones it was shown with.
    if (!WriteConfigFile(OnWriteFailure::KeepShown))
        restoreShownSettings();
    hide();
}

QList<QLineEdit*> SettingsWindow::settingBoxes() const
{
    return {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, user_lda, pass_lda};
}

void SettingsWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous()) // the desktop showing it again, not the program
        return;
    m_shown.boxes.clear();
    for (const QLineEdit* box : settingBoxes())
        m_shown.boxes << box->text();
    m_shown.audio = Label6->text();
    m_shown.dark = panta->isChecked();
    m_shown.rts = RTS->isChecked();
    m_shown.dtr = DTR->isChecked();
    m_shown.port = Puerto->currentIndex();
    m_shown.before = Combo1->currentIndex();
    m_shown.after = Combo2->currentIndex();
}

void SettingsWindow::restoreShownSettings()
{
    // Set as the operator would set them, so that the colours and the PTT port follow.
    const QList<QLineEdit*> boxes = settingBoxes();
    for (qsizetype i = 0; i < boxes.size() && i < m_shown.boxes.size(); ++i)
        boxes[i]->setText(m_shown.boxes[i]);
    Label6->setText(m_shown.audio);
    panta->setChecked(m_shown.dark);
    RTS->setChecked(m_shown.rts);
    DTR->setChecked(m_shown.dtr);
    Puerto->setCurrentIndex(m_shown.port);
    Combo1->setCurrentIndex(m_shown.before);
    Combo2->setCurrentIndex(m_shown.after);
}

void SettingsWindow::CheckGridCharAsTyped()
{
    if (m_checkingGrid)
        return;
    const QString text = Text4->text();
    const QString kept = CutGridToRule(text);
    if (kept == text)
        return;
    m_checkingGrid = true;
    Text4->setText(kept);
    Text4->setCursorPosition(int(kept.size()));
    m_checkingGrid = false;
}

bool SettingsWindow::CheckOwnGridLength()
{
    const int n = int(Text4->text().size());
    if (n == 0 || n == 6)
        return true;
    refuse(Text4, QStringLiteral("Grilla incorrecta!"), MsgIcon::Exclamation);
    return false;
}

void SettingsWindow::SelectRtsPin()
{
    if (RTS->isChecked())
        DTR->setChecked(false);
}

void SettingsWindow::SelectDtrPin()
{
    if (DTR->isChecked())
        RTS->setChecked(false);
}

void SettingsWindow::ToggleDarkScreen()
{
    Windows::ApplyMainWindowColours(panta->isChecked() ? 0x404040u : 0x8000000Fu);
}

// --- The message player ---

void SettingsWindow::ChooseVoiceFile()
{
    const QString file = platform().dialogs->openFile(this, QStringLiteral("Abrir Archivo de Audio ..."),
                                                      ProgramFolder::path(), QStringLiteral("Audio (*.mp3 *.wav)"));
    if (file.isEmpty())
        return; // cancelled: the previous file stays
    // A name config.ini cannot hold would be lost at the next start.
    if (!ConfigCanHold(file)) {
        platform().dialogs->message(this,
                                    QStringLiteral("El nombre del archivo tiene caracteres que no se pueden guardar en "
                                                   "la configuración:\r\n%1\r\nRenombre el archivo o elija otro.")
                                        .arg(file),
                                    MsgIcon::Exclamation);
        return;
    }
    Label6->setText(file);
}

void SettingsWindow::PlayVoiceFile()
{
    const QString file = Label6->text();
    if (file.isEmpty() || !MMControl1 || platform().dialogs->refuseGuardedFile(this, file))
        return;
    Command6->setEnabled(false);
    Command7->setEnabled(true);
    MMControl1->close();
    if (!MMControl1->open(file)) {
        VoicePlayFailed(MMControl1->errorString());
        return;
    }
    MMControl1->play();
}

void SettingsWindow::StopVoiceFile()
{
    if (MMControl1) {
        MMControl1->stop();
        MMControl1->close();
    }
    sPorcentaje->resize(kBarStart, sPorcentaje->height());
    Command6->setEnabled(true);
}

void SettingsWindow::VoicePlayDone()
{
    setPlayerIdle();
}

void SettingsWindow::VoicePlayProgress()
{
    if (!MMControl1 || !MMControl1->isPlaying())
        return;
    const qint64 length = MMControl1->length();
    if (length <= 0)
        return; // nothing to measure against: the bar stays
    const double width = double(sFondo->width()) * double(MMControl1->position()) / double(length);
    sPorcentaje->resize(qBound(0, int(width), sFondo->width()), sPorcentaje->height());
}

void SettingsWindow::VoicePlayFailed(const QString& error)
{
    setPlayerIdle();
    platform().dialogs->message(this,
                                QStringLiteral("No se puede reproducir el archivo de audio:\r\n%1\r\n%2")
                                    .arg(Label6->text(), error),
                                MsgIcon::Exclamation);
}

void SettingsWindow::setPlayerIdle()
{
    Command6->setEnabled(true);
    Command7->setEnabled(false);
}
