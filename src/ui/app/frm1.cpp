/*
 * The main window: a fixed-size form with a side menu, hover hints, buttons that open web pages,
 * and panels. Each menu action first calls HidePanels, which clears every panel before one is
 * shown. The constructor builds the controls, menu and panels, then opens six data controls and
 * binds them to the panels. A hidden text box holds a leave flag: "2" from the start and "1" once
 * another window takes over. closeEvent offers the exit window only when the flag's leading number
 * is not 1.
 */
#include "app/frm1.h"

#include "app/about.h"
#include "app/exitflow.h"
#include "app/navigation.h"
#include "app/registrationpanel.h"
#include "app/settingspanels.h"
#include "app/sourcespanel.h"
#include "common/fieldbinding.h"
#include "common/layout.h"
#include "common/messages.h"
#include "common/skin.h"
#include "common/textnumber.h"
#include "data/datacontrol.h"
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "testing/frmpas2.h"
#include "testing/frmtest.h"
#include "update/frmupdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace kelvane {

namespace {
// Dynamic property that gives a menu button its hint; eventFilter looks for it on every object it
// watches.
const char *const HintProperty = "hint";

// Shows the major and minor version numbers passed to the build as macros.
QString productTitle() {
    return QStringLiteral("Kelvane %1.%2").arg(KELVANE_VERSION_MAJOR).arg(KELVANE_VERSION_MINOR);
}
} // namespace

QString Frm1::helpUrl() {
    return QStringLiteral("http://www.kelvane.ir/other/fonts.html");
}
QString Frm1::softwareListUrl() {
    return QStringLiteral("http://www.kelvane.ir/Soft/soft-list2.pdf");
}
QString Frm1::channelUrl() {
    return QStringLiteral("https://t.me/kelvanesoft");
}
QString Frm1::siteUrl() {
    return QStringLiteral("http://www.kelvane.ir/");
}
QString Frm1::shopUrl() {
    return QStringLiteral("http://shop.kelvane.ir/");
}

Frm1::Frm1(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frm1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kelvane"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    sizeTwips(this, 10530, 8340);
    setMouseTracking(true);

    buildControls();
    buildMenu();
    // buildPanels must run before openDataControls, which binds the panels. It also runs after
    // buildControls, because the clinic panel's name signal is wired to m_header.
    buildPanels();

    // Load, in order: title and version, place, skin, data, leave flag, panels, logo, contacts.
    m_productTitle->setText(productTitle());
    moveWindowTwips(this, 2340, 765);
    // The returned skin name is kept so the theme panel can open on the skin in use.
    m_skinName = ApplySavedSkin(this);
    openDataControls();
    setLeaveFlag(QStringLiteral("2"));
    placeTwips(m_sourcesPanel, 495, 585, 7725, 5340);
    placeTwips(m_questionEditor, 1080, 720, 7155, 3180);
    m_settingsMenu->loadLogo();
    // Runs after openDataControls, because it reads the settings record.
    BuildContactBlock();
}

Frm1::~Frm1() = default;

void Frm1::buildControls() {
    m_header = makeSkinLabel(this, QStringLiteral("SkinLabel1"), QString(), 1185, 120, 8520, 555);
    setLayoutFont(m_header, QStringLiteral("B Nazanin"), 16, true);

    m_productTitle =
        makeSkinLabel(this, QStringLiteral("SkinLabel9"), QString(), 90, 1125, 4545, 375);
    m_productTitle->setToolTip(QStringLiteral("نام و ورژن نرم افزار"));
    m_productTitle->setLayoutDirection(Qt::LeftToRight);

    m_hint = makeSkinLabel(this, QStringLiteral("SkinLabel2"), QString(), 300, 7560, 9975, 675);
    setLayoutFont(m_hint, QStringLiteral("B Nazanin"), 11, true);
    // Hidden until a hinted menu button is under the pointer; eventFilter shows and hides it.
    m_hint->hide();

    m_notice = makeSkinLabel(
        this, QStringLiteral("SkinLabel21(10)"),
        QStringLiteral("جهت اطلاع از بروزرساني نرم افزارها، در کانال تلگرام ما عضو شويد") +
            QStringLiteral(" \u200E@kelvanesoft"), // the mark keeps "@" with the handle
        720, 5295, 6300, 840);
    setLayoutFont(m_notice, QStringLiteral("B Nazanin"), 11, true);
    m_notice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_notice->setWordWrap(false);

    m_helpButton =
        makeButton(this, QStringLiteral("CmdHelp"), QStringLiteral("Help"), 135, 135, 855, 855);
    m_helpButton->setToolTip(QStringLiteral("براي مشاهده اين قسمت بايد به اينترنت کانکت شويد"));
    connect(m_helpButton, &QPushButton::clicked, this, [] { Desktop::openUrl(QUrl(helpUrl())); });

    m_softwareListButton =
        makeButton(this, QStringLiteral("Command14"), QStringLiteral("دانلود ليست نرم افزار "), 720,
                   5685, 1875, 465);
    connect(m_softwareListButton, &QPushButton::clicked, this,
            [] { Desktop::openUrl(QUrl(softwareListUrl())); });
    m_channelButton = makeButton(this, QStringLiteral("Cmandkanal"),
                                 QStringLiteral("عضويت در کانال"), 2940, 5685, 1740, 465);
    connect(m_channelButton, &QPushButton::clicked, this,
            [] { Desktop::openUrl(QUrl(channelUrl())); });

    // The banner: the publisher's address, opened (with the shop) on a click.
    m_banner = makeLabel(this, QStringLiteral("Picture1"), QStringLiteral("www.kelvane.ir"), 720,
                         6210, 6270, 690);
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setFrameShape(QFrame::Panel);
    m_banner->setFrameShadow(QFrame::Sunken);
    setLayoutFont(m_banner, QStringLiteral("Arial"), 16, true);
    m_banner->setCursor(Qt::PointingHandCursor);
    m_banner->setToolTip(QStringLiteral("جهت ورود به سايت کليک کنيد"));
    // The filter opens the web pages on a mouse release over the banner.
    m_banner->installEventFilter(this);

    m_contactBlock = new QPlainTextEdit(this);
    m_contactBlock->setObjectName(QStringLiteral("Txtmosh"));
    // contactBlock() hands out the text held in m_contactText, not this widget's contents.
    placeTwips(m_contactBlock, 12000, 9000, 3000, 1500); // off the visible area
    m_contactBlock->hide();
}

void Frm1::buildMenu() {
    m_menu = new QFrame(this);
    m_menu->setObjectName(QStringLiteral("Frame7"));
    m_menu->setFrameShape(QFrame::StyledPanel);
    m_menu->setMouseTracking(true);
    // The frame and the window itself are filtered so that moving over their background hides the
    // hint.
    m_menu->installEventFilter(this);
    placeTwips(m_menu, 8280, 795, 2235, 6750);
    installEventFilter(this);

    // button is a reference to a member pointer, so the loop below fills the members; the const on
    // the array does not reach through the reference.
    struct MenuButton {
        QPushButton *&button;
        const char *name;
        QString caption;
        int top;
        QString hint;
    };
    const MenuButton buttons[] = {
        {m_registerButton, "Command1", QStringLiteral("ثبت نام آزمودني"), 180,
         QStringLiteral(" شما بايد هر آزمودني را ابتدا ثبت نام کرده و سپس روي دکمه اجراي تست کليک "
                        "کرده و کد آزمودني را وارد کنيد")},
        {m_testRunButton, "Command2", QStringLiteral("اجراي تست"), 780,
         QStringLiteral(" جهت جواب دادن به سؤالها روي اين دکمه کليک کنيد و کد آزمودني مورد نظر را "
                        "وارد کنيد ")},
        {m_scoringButton, "Command3", QStringLiteral("کليد گذاري"), 1380,
         QStringLiteral(" جهت کليد گذاري روي اين دکمه کليک مي کنيد")},
        {m_directoryButton, "Command4", QStringLiteral("نمايش کد آزمودني"), 1980,
         QStringLiteral(" درصورتيکه کد آزمودني را فراموش کرده ايد با کليک بر روي  اين قسمت مي "
                        "توانيد آن را بدست بياوريد")},
        {m_calculatorButton, "Command5", QStringLiteral("ماشين حساب"), 2580, QString()},
        {m_settingsButton, "Command9", QStringLiteral("تنظيمات"), 3180,
         QStringLiteral("با کليک بر روي اين دکمه شمامي توانيد:1- تم برنامه را عوض کنيد 2- نام و "
                        "آدرس کلينيک را وارد کنيد")},
        {m_answerSheetButton, "CmdPasokh", QStringLiteral("پاسخنامه"), 3780, QString()},
        {m_aboutButton, "Command12", QStringLiteral("درباره ما"), 4375, QString()},
        {m_updateButton, "Cmndupdate", QStringLiteral("بروز رساني"), 4965, QString()},
        {m_exitButton, "Command6", QStringLiteral("خروج"), 6075, QString()},
    };
    for (const MenuButton &entry : buttons) {
        entry.button = makeButton(m_menu, QString::fromLatin1(entry.name), entry.caption, 240,
                                  entry.top, 1785, 555);
        setLayoutFont(entry.button, QStringLiteral("B Nazanin"), 12, true);
        // Only buttons with a hint get the property, mouse tracking and the filter; the others
        // never show a hint.
        if (!entry.hint.isEmpty()) {
            entry.button->setProperty(HintProperty, entry.hint);
            entry.button->setMouseTracking(true);
            entry.button->installEventFilter(this);
        }
    }
    m_sourcesButton = makeButton(m_menu, QStringLiteral("Command11"), QStringLiteral("منابع"), 630,
                                 5610, 1110, 390);
    setLayoutFont(m_sourcesButton, QStringLiteral("B Nazanin"), 11, true);

    // Holds the leave flag that leaveFlag reads and closeEvent tests.
    m_leaveFlag = makeTextBox(m_menu, QStringLiteral("Text3"), 240, 6400, 500, 300);
    m_leaveFlag->hide();

    connect(m_registerButton, &QPushButton::clicked, this, &Frm1::openRegistration);
    connect(m_testRunButton, &QPushButton::clicked, this, &Frm1::startTestRun);
    connect(m_scoringButton, &QPushButton::clicked, this, &Frm1::openScoring);
    connect(m_directoryButton, &QPushButton::clicked, this, &Frm1::openDirectory);
    connect(m_calculatorButton, &QPushButton::clicked, this, &Frm1::startCalculator);
    connect(m_exitButton, &QPushButton::clicked, this, &Frm1::leave);
    connect(m_answerSheetButton, &QPushButton::clicked, this, &Frm1::openAnswerSheet);
    connect(m_settingsButton, &QPushButton::clicked, this, &Frm1::openSettings);
    connect(m_aboutButton, &QPushButton::clicked, this, &Frm1::openAbout);
    connect(m_updateButton, &QPushButton::clicked, this, &Frm1::openUpdate);
    connect(m_sourcesButton, &QPushButton::clicked, this, &Frm1::openSources);
    makeCancelButton(this, m_exitButton);
}

void Frm1::buildPanels() {
    m_registration = new RegistrationPanel(this);
    connect(m_registration, &RegistrationPanel::saved, this, &Frm1::registrationSaved);
    // Cancelling a registration just hides every panel, which turns the register button on again.
    connect(m_registration, &RegistrationPanel::cancelled, this, &Frm1::HidePanels);

    m_settingsMenu = new SettingsMenu(this);
    connect(m_settingsMenu, &SettingsMenu::themeRequested, this, &Frm1::openTheme);
    connect(m_settingsMenu, &SettingsMenu::clinicRequested, this, &Frm1::openClinic);
    connect(m_settingsMenu, &SettingsMenu::editorRequested, this,
            [this] { m_questionEditor->open(); });
    connect(m_settingsMenu, &SettingsMenu::logoRequested, this, &Frm1::chooseLogo);
    connect(m_settingsMenu, &SettingsMenu::closeRequested, this, &Frm1::HidePanels);

    m_clinicPanel = new ClinicPanel(this);
    // A clinic name changed in the panel appears in the header label straight away.
    connect(m_clinicPanel, &ClinicPanel::nameChanged, m_header, &QLabel::setText);

    m_themePanel = new ThemePanel(this);
    // Tracks the chosen skin so that openTheme opens the panel on it.
    connect(m_themePanel, &ThemePanel::skinChanged, this,
            [this](const QString &name) { m_skinName = name; });

    m_questionEditor = new QuestionEditor(this);
    m_sourcesPanel = new SourcesPanel(this);
}

void Frm1::openDataControls() {
    using schema::FileKind;
    m_settings = openDataControl(this, QStringLiteral("Adodc1"), FileKind::Settings,
                                 QStringLiteral("Theme"));
    m_statements =
        openDataControl(this, QStringLiteral("Adodc12"), FileKind::Main, QStringLiteral("QUS"));
    // The test-taker table and the answer table are each opened by two separate controls; all four
    // go to the registration panel.
    m_testTakers =
        openDataControl(this, QStringLiteral("Adodc2"), FileKind::Main, QStringLiteral("IDE"));
    m_answers =
        openDataControl(this, QStringLiteral("Adodc3"), FileKind::Main, QStringLiteral("Answer"));
    m_answersMirror =
        openDataControl(this, QStringLiteral("Adodc4"), FileKind::Main, QStringLiteral("Answer"));
    m_codeLookup =
        openDataControl(this, QStringLiteral("Adodc5"), FileKind::Main, QStringLiteral("IDE"));

    m_clinicPanel->bindData(m_settings);
    m_settingsMenu->bindData(m_settings);
    m_questionEditor->bindData(m_statements);
    m_registration->bindData({m_testTakers, m_answers, m_answersMirror, m_codeLookup});
}

// closeEvent takes the leading number of this text.
QString Frm1::leaveFlag() const {
    return m_leaveFlag->text();
}
void Frm1::setLeaveFlag(const QString &flag) {
    m_leaveFlag->setText(flag);
}
QString Frm1::clinicName() const {
    return m_clinicPanel->name();
}
QString Frm1::clinicAddress() const {
    return m_clinicPanel->address();
}
QString Frm1::contactBlock() const {
    return m_contactText;
}
QPixmap Frm1::logo() const {
    return m_settingsMenu->logo();
}
bool Frm1::printsLogo() const {
    return m_settingsMenu->printsLogo();
}

// Joins the non-empty fields T1 to T6 of the settings record, each followed by CR LF. With T1 "A",
// T2 empty and T3 "B", the block is "A\r\nB\r\n"; if every field is empty, the block is empty.
void Frm1::BuildContactBlock() {
    QString block;
    for (const char *field : {"T1", "T2", "T3", "T4", "T5", "T6"}) {
        const QString value = m_settings->field(QString::fromLatin1(field));
        if (!value.isEmpty())
            block += value + QStringLiteral("\r\n");
    }
    m_contactText = block;
    // Kept both in the member, which contactBlock returns, and in the hidden box.
    m_contactBlock->setPlainText(block);
}

// Refreshes the control and returns what passed makes of the result, with notReadText as the
// message.
bool Frm1::reread(DataControl *data) {
    return passed(this, data->refresh(), notReadText());
}

void Frm1::HidePanels() {
    // Clinic particulars not saved go with their panel, so that nothing else stores them.
    m_clinicPanel->discardEdits();
    for (QFrame *panel : std::initializer_list<QFrame *>{
             m_themePanel, m_registration, m_settingsMenu, m_clinicPanel, m_sourcesPanel})
        panel->hide();
    // Any panel that disabled the register button is now hidden, so the button is turned on again.
    m_registerButton->setEnabled(true);
    qint64 testTakers = 0;
    // When there are no test takers, or counting them fails, there is nothing to refresh.
    if (!passed(this, m_testTakers->count(&testTakers), notReadText()) || testTakers == 0)
        return;
    // One failed read is reported once; the others would only repeat it.
    if (reread(m_testTakers) && reread(m_answers))
        reread(m_answersMirror);
}

void Frm1::showHint(const QString &hint) {
    m_hint->setText(hint);
    m_hint->show();
}

void Frm1::hideHint() {
    m_hint->clear();
    m_hint->hide();
}

bool Frm1::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        // Any watched object that carries the property shows its hint. An object without it hides
        // the hint only when it is the window itself or the menu frame.
        const QVariant hint = watched->property(HintProperty);
        if (hint.isValid()) {
            showHint(hint.toString());
            // A button ignores a move without a pressed mouse button, which would pass it on to
            // the menu's background and hide the hint again.
            if (event->type() == QEvent::MouseMove &&
                static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                return true;
        } else if (watched == this || watched == m_menu) {
            hideHint();
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == m_banner) {
        // Both pages open on each release over the banner.
        Desktop::openUrl(QUrl(siteUrl()));
        Desktop::openUrl(QUrl(shopUrl()));
    }
    return QWidget::eventFilter(watched, event);
}

void Frm1::openRegistration() {
    // HidePanels turns the register button on; it is turned off again here and stays off until
    // HidePanels runs on save or cancel.
    HidePanels();
    m_registration->openRegistration();
    m_registerButton->setEnabled(false);
}

void Frm1::registrationSaved() {
    HidePanels();
    // After a saved registration, closing the window opens no exit window, because the flag is now
    // 1.
    setLeaveFlag(QStringLiteral("1"));
}

// True only when the answer table can be counted and holds at least one row; a failed count is
// reported through passed and treated as none.
bool Frm1::answersExist() {
    qint64 answers = 0;
    return passed(this, m_answers->count(&answers), notReadText()) && answers > 0;
}

void Frm1::startTestRun() {
    // The answers are re-read first so the count includes rows written since the last read; a
    // failed re-read stops before counting.
    if (!reread(m_answers) || !answersExist())
        return;
    HidePanels();
    StartTestRun(this);
}

void Frm1::openScoring() {
    if (!answersExist())
        return;
    HidePanels();
    openScoringWindow();
    // The flag is set before close(), so closeEvent sees 1 and offers no exit window; the window
    // is then deleted through WA_DeleteOnClose.
    setLeaveFlag(QStringLiteral("1"));
    close();
}

void Frm1::openDirectory() {
    if (!answersExist())
        return;
    HidePanels();
    openDirectoryWindow();
    setLeaveFlag(QStringLiteral("1"));
    // Unlike close(), hiding runs no closeEvent, and the window stays alive.
    hide();
}

void Frm1::startCalculator() {
    HidePanels();
    Desktop::startCalculator();
}

void Frm1::openSettings() {
    HidePanels();
    m_settingsMenu->open();
}

void Frm1::openTheme() {
    HidePanels();
    m_settingsMenu->open();
    // The settings menu stays open behind the theme panel, which opens on the skin in use.
    m_themePanel->open(m_skinName);
}

void Frm1::openClinic() {
    HidePanels();
    m_clinicPanel->open();
}

void Frm1::chooseLogo() {
    HidePanels();
    m_settingsMenu->open();
    m_settingsMenu->chooseLogo();
}

void Frm1::openAbout() {
    HidePanels();
    // Blocks until the about box closes.
    ShowAbout(this);
}

void Frm1::openUpdate() {
    if (FrmUpdate::run(this))
        EndProgram(); // the updater runs now: no exit window, no backup offer
}

void Frm1::openSources() {
    HidePanels();
    m_sourcesPanel->open();
}

void Frm1::leave() {
    HidePanels();
    // The exit window opens before close(), and m_exitWindowOpened keeps closeEvent from opening a
    // second one somewhere else.
    OpenExitWindow(5000, 4500);
    m_exitWindowOpened = true;
    close();
}

void Frm1::openAnswerSheet() {
    OpenAnswerSheet(this);
}

void Frm1::closeEvent(QCloseEvent *event) {
    setProperty("unloading", true);
    // The window goes in any case; a failed read has been shown.
    reread(m_testTakers);
    // With the start-up flag of 2 the exit window is offered; a flag of 1 means another window has
    // taken over, and this one simply closes.
    if (leadingNumber(leaveFlag()) != 1) {
        HidePanels();
        reread(m_testTakers);
        // Command6 has shown it already, in its own place.
        if (!m_exitWindowOpened)
            OpenExitWindow(5000, 1500);
    }
    // The close is always accepted, so the window is deleted in every case.
    event->accept();
}

} // namespace kelvane
