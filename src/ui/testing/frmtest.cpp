#include "testing/frmtest.h"

#include "common/digitsonlyfilter.h"
#include "common/fieldbinding.h"
#include "common/layout.h"
#include "common/messages.h"
#include "common/questionnaire.h"
#include "common/skin.h"
#include "common/testtakercode.h"
#include "common/textnumber.h"
#include "data/datacontrol.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kelvane {

namespace {

QPointer<FrmTest> &theWindow() {
    static QPointer<FrmTest> window;
    return window;
}

const QString Nazanin = QStringLiteral("B Nazanin");
constexpr int StatementCount = questionnaire::StatementCount;

QString answersNotStoredText() {
    return QStringLiteral("پاسخ ها ذخيره نشد");
}

} // namespace

FrmTest *FrmTest::instance() {
    QPointer<FrmTest> &window = theWindow();
    if (!window) {
        window = new FrmTest;
        // The data controls hold database connections that must go before the application.
        static const QMetaObject::Connection unloadAtQuit =
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { FrmTest::unload(); });
        Q_UNUSED(unloadAtQuit);
    }
    return window;
}

FrmTest *FrmTest::loaded() {
    return theWindow();
}

void FrmTest::unload() {
    delete theWindow().data();
}

FrmTest::FrmTest() : QWidget(nullptr) {
    setObjectName(QStringLiteral("FrmTest"));
    setWindowTitle(QStringLiteral("صفحه اجراي تست"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    sizeTwips(this, 10725, 8775);

    buildControls();

    // Load: place, skin, data, then the state before the start.
    moveWindowTwips(this, 2340, 765);
    ApplySavedSkin(this);
    using schema::FileKind;
    m_answers =
        openDataControl(this, QStringLiteral("Adodc2"), FileKind::Main, QStringLiteral("Answer"));
    m_particulars =
        openDataControl(this, QStringLiteral("Adodc3"), FileKind::Main, QStringLiteral("IDE"));
    m_answersView =
        openDataControl(this, QStringLiteral("Adodc4"), FileKind::Main, QStringLiteral("Answer"));
    m_testTakers =
        openDataControl(this, QStringLiteral("Adodc5"), FileKind::Main, QStringLiteral("IDE"));
    m_statements =
        openDataControl(this, QStringLiteral("Adodc6"), FileKind::Main, QStringLiteral("QUS"));

    buildParticulars();
    m_answerBinding = bindField(m_currentAnswer, m_answers, QStringLiteral("1"));
    bindField(m_answerCode, m_answers, QStringLiteral("Code"));

    showInitialState();
    connect(m_questionNumber, &QLineEdit::textChanged, this, &FrmTest::questionChanged);
}

FrmTest::~FrmTest() = default;

void FrmTest::buildControls() {
    m_title = makeSkinLabel(this, QStringLiteral("SkinLabel3"),
                            QStringLiteral("پرسشنامه هوش چندگانه گاردنر"), 1200, 600, 7635, 1515);
    setLayoutFont(m_title, Nazanin, 24, true);
    m_instructions = makeSkinLabel(this, QStringLiteral("SkinLabel4"),
                                   QStringLiteral("اين پرسشنامه داراي 80 سوال مي باشد جهت پاسخگويي "
                                                  "به سوالات روي دکمه شروع کليک کنيد"),
                                   600, 3000, 9075, 4095);
    setLayoutFont(m_instructions, Nazanin, 16, true);

    // The statement ends above the options box, whose caption shows the question number.
    m_statement = makeSkinLabel(this, QStringLiteral("SkinLbl5"), QString(), 480, 3360, 8535, 1140);
    setLayoutFont(m_statement, Nazanin, 14, true);

    m_questionNumber = makeTextBox(this, QStringLiteral("Text6"), 9120, 3420, 615, 495);
    setLayoutFont(m_questionNumber, Nazanin, 15.75, true);
    m_questionNumber->setAlignment(Qt::AlignCenter);
    m_questionNumber->setText(QStringLiteral("0"));
    attachDigitsOnly(m_questionNumber, 9);

    m_optionsBox = new QGroupBox(this);
    m_optionsBox->setObjectName(QStringLiteral("Frame2"));
    setLayoutFont(m_optionsBox, Nazanin, 12, true);
    placeTwips(m_optionsBox, 3960, 4560, 2355, 2955);
    const QString captions[questionnaire::OptionCount] = {
        QStringLiteral("به هيچ وجه"),     QStringLiteral("تا حد اندکي"),
        QStringLiteral("به مقدار متوسط"), QStringLiteral("تا حد زيادي"),
        QStringLiteral("کاملاً"),
    };
    for (int i = 0; i < questionnaire::OptionCount; ++i) {
        auto *option = new QRadioButton(captions[i], m_optionsBox);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        setLayoutFont(option, Nazanin, 12, true);
        placeTwips(option, 360, 240 + 540 * i, 1695, 435);
        connect(option, &QRadioButton::clicked, this, [this, i] { optionClicked(i + 1); });
        m_options[i] = option;
    }

    m_startButton =
        makeButton(this, QStringLiteral("Command1"), QStringLiteral("شروع"), 4455, 7980, 975, 555);
    setLayoutFont(m_startButton, Nazanin, 12, true);
    connect(m_startButton, &QPushButton::clicked, this, &FrmTest::start);

    m_backButton =
        makeButton(this, QStringLiteral("CmdBack"), QStringLiteral("قبلي"), 2100, 5700, 1455, 975);
    setLayoutFont(m_backButton, Nazanin, 14.25, true);
    connect(m_backButton, &QPushButton::clicked, this, [this] { stepQuestion(-1); });

    m_nextButton =
        makeButton(this, QStringLiteral("CmdNext"), QStringLiteral("بعدي"), 6660, 5700, 1455, 975);
    setLayoutFont(m_nextButton, Nazanin, 14.25, true);
    m_nextButton->setDefault(true);
    connect(m_nextButton, &QPushButton::clicked, this, [this] { stepQuestion(1); });

    m_saveExitButton = makeButton(this, QStringLiteral("Command5"), QStringLiteral("ذخيره و خروج"),
                                  4455, 7980, 1575, 555);
    setLayoutFont(m_saveExitButton, Nazanin, 12, true);
    connect(m_saveExitButton, &QPushButton::clicked, this, &QWidget::close);

    // Enter on a focused button presses that button, as on the other windows.
    for (QPushButton *button : {m_startButton, m_backButton, m_nextButton, m_saveExitButton})
        button->setAutoDefault(true);

    m_currentAnswer = makeTextBox(this, QStringLiteral("Text12"), 120, 8000, 400, 300);
    m_currentAnswer->hide();
    m_answerCode = makeTextBox(this, QStringLiteral("Text14"), 600, 8000, 400, 300);
    m_answerCode->hide();
}

void FrmTest::buildParticulars() {
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    placeTwips(frame, 360, 480, 9990, 2115);
    m_particularsFrame = frame;

    struct Particular {
        QLineEdit *&box;
        const char *name;
        QString caption;
        const char *field;
    };
    const Particular particulars[] = {
        {m_code, "Text1", QStringLiteral(" :کدآزمودني"), "Code"},
        {m_firstName, "Text3", QStringLiteral(" :نام"), "FName"},
        {m_lastName, "Text4", QStringLiteral(" :نام خانوادگي"), "LName"},
        {m_sex, "Text10", QStringLiteral(" :جنس"), "Jens"},
        {m_age, "Text5", QStringLiteral(" :سن"), "Sen"},
        {m_marital, "Text11", QStringLiteral(" :وضعيت تاهل"), "Taahol"},
        {m_education, "Text7", QStringLiteral(" :ميزان تحصيلات"), "Tahsil"},
        {m_date, "Text8", QStringLiteral(" :تاريخ"), "Date"},
        {m_time, "Text9", QStringLiteral(" :ساعت"), "Time"},
    };
    // Three rows of three, read from the right: the caption, then its box to the left, all in
    // one font.
    constexpr int columnRight[3] = {9930, 6600, 3270};
    constexpr int rowTop[3] = {240, 840, 1440};
    constexpr int captionWidth = 1350;
    constexpr int boxWidth = 1800;
    constexpr int gap = 40;
    constexpr int height = 450;
    for (int i = 0; i < 9; ++i) {
        const int right = columnRight[i % 3];
        const int top = rowTop[i / 3];
        QLabel *caption =
            makeSkinLabel(frame, QStringLiteral("SkinLabel%1").arg(6 + i), particulars[i].caption,
                          right - captionWidth, top, captionWidth, height);
        setLayoutFont(caption, Nazanin, 11, true);
        caption->setWordWrap(false);
        makeRightToLeft(caption);
        m_particularCaptions << caption;
        QLineEdit *box = makeTextBox(frame, QString::fromLatin1(particulars[i].name),
                                     right - captionWidth - gap - boxWidth, top, boxWidth, height);
        setLayoutFont(box, Nazanin, 11, true);
        makeRightToLeft(box);
        bindField(box, m_particulars, QString::fromLatin1(particulars[i].field));
        particulars[i].box = box;
    }
    m_code->setReadOnly(true);
    m_age->setMaxLength(3);
    attachDigitsOnly(m_age, 9);
}

void FrmTest::showInitialState() {
    m_running = false;
    m_title->show();
    m_instructions->show();
    m_startButton->show();
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             m_particularsFrame, m_optionsBox, m_questionNumber, m_statement, m_nextButton,
             m_backButton, m_saveExitButton})
        hidden->hide();
    m_questionNumber->setText(QStringLiteral("0"));
}

bool FrmTest::event(QEvent *event) {
    // The toolkit also activates the window again when a message box over it closes or the
    // user comes back from another program; only a fresh showing counts as Activate here, so
    // the particulars never vanish in the middle of a run.
    if (event->type() == QEvent::WindowActivate && !m_running)
        Activate();
    return QWidget::event(event);
}

void FrmTest::Activate() {
    m_particularsFrame->hide();
    m_title->show();
}

void FrmTest::keyPressEvent(QKeyEvent *event) {
    // Keys that reach the window here were not taken by a box the user types into.
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // "ذخيره و خروج" while running; before the start the window simply closes.
        close();
        return;
    }
    if (!m_running) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_nextButton->click();
        return;
    }
    const QString typed = event->text();
    const int option = typed.size() == 1 ? digitValue(typed.at(0)) : -1;
    if (option >= 1 && option <= questionnaire::OptionCount &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_options[option - 1]->setFocus();
        m_options[option - 1]->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmTest::start() {
    m_statement->show();
    placeTwips(m_statement, 480, 3360, 8535, 1140);
    m_title->hide();
    m_instructions->hide();
    m_particularsFrame->show();
    m_optionsBox->show();
    m_questionNumber->show();
    m_nextButton->show();
    // "0" first, so that "1" is a change even when the box already held it.
    m_questionNumber->setText(QStringLiteral("0"));
    m_backButton->show();
    m_code->setFocus();
    m_startButton->hide();
    m_saveExitButton->show();
    m_running = true;
    m_questionNumber->setText(QStringLiteral("1"));
}

// Runs on every change of the number box, typed or set here; setting the box runs it again
// inside itself, and that inner run shows the question.
void FrmTest::questionChanged() {
    const QString box = m_questionNumber->text();
    if (box.isEmpty()) {
        m_statement->clear();
        m_questionNumber->setText(QStringLiteral("1"));
        return;
    }
    const double value = leadingNumber(box);
    if (value < 0) {
        TimedMessage(this, QStringLiteral("شروع"));
        m_questionNumber->setText(QStringLiteral("1"));
        return;
    }
    const qint64 number = qint64(std::min(value, 1e15));
    if (number == 0)
        return; // the resting value: the question on screen stays
    if (number > StatementCount) {
        storeAnswers();
        TimedMessage(this, QStringLiteral("پايان"));
        m_questionNumber->setText(QString::number(StatementCount));
        return;
    }
    // Answer fields are named by the plain number: "05" becomes "5".
    const QString plain = QString::number(number);
    if (box != plain) {
        m_questionNumber->setText(plain);
        return;
    }
    showQuestion(plain);
}

void FrmTest::showQuestion(const QString &number) {
    const Status read = m_statements->setFilter(QStringLiteral("ID"), number);
    m_statement->setText(read && m_statements->hasCurrentRow()
                             ? m_statements->field(QStringLiteral("QU"))
                             : QString());
    if (!read)
        ShowStorageError(this, QStringLiteral("متن سوال خوانده نشد"), read.error());
    // Only the display follows the new field: an answer chosen for the previous question stays
    // in the working row until the next storing point.
    m_answerBinding->rebind(number);
    m_optionsBox->setTitle(number);
    ShowStoredAnswer();
}

void FrmTest::ShowStoredAnswer() {
    const QString answer = m_currentAnswer->text();
    if (answer.isEmpty()) {
        clearOptions();
        return;
    }
    if (const int option = questionnaire::optionOf(answer); option > 0)
        m_options[option - 1]->setChecked(true);
}

void FrmTest::clearOptions() {
    // Exclusive option buttons refuse to be all cleared.
    for (QRadioButton *option : m_options) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

void FrmTest::optionClicked(int value) {
    m_currentAnswer->setText(QString::number(value));
}

void FrmTest::stepQuestion(int delta) {
    const bool stored = storeAnswers();
    m_quietStore = !stored;
    m_questionNumber->setText(plainNumber(leadingNumber(m_questionNumber->text()) + delta));
    m_quietStore = false;
}

// A storing point of the working answer row. A failed store keeps the row's edits, so the next
// storing point writes them again.
bool FrmTest::storeAnswers() {
    if (!m_answers->hasCurrentRow())
        return true;
    const Status status = m_answers->update();
    if (!status && !m_quietStore)
        ShowStorageError(this, answersNotStoredText(), status.error());
    return status.ok();
}

// "ذخيره و خروج": the answers and the particulars. Nothing is refreshed away after a failure.
bool FrmTest::storeAll() {
    QStringList failed;
    QStringList errors;
    const auto store = [&](DataControl *data, const QString &what) {
        if (!data->hasCurrentRow())
            return;
        const Status status = data->update();
        if (!status) {
            failed << what;
            if (!errors.contains(status.error()))
                errors << status.error();
        }
    };
    store(m_answers, QStringLiteral("پاسخ ها"));
    store(m_particulars, QStringLiteral("مشخصات آزمودني"));
    store(m_answersView, QStringLiteral("پاسخ ها"));
    if (!failed.isEmpty()) {
        failed.removeDuplicates();
        // Closing would lose the answers: only the user may let them go.
        if (!ConfirmCloseWithoutStoring(
                this, failed.join(QStringLiteral(" و ")) + QStringLiteral(" ذخيره نشد"),
                errors.join(QLatin1Char('\n'))))
            return false;
    }
    // Everything is stored; a failed re-read is shown and the window closes all the same.
    for (DataControl *data : {m_answers, m_particulars, m_testTakers}) {
        if (!passed(this, data->refresh(), notReadText()))
            break;
    }
    return true;
}

// "ذخيره و خروج", Esc and the close box all end here: store everything, then close. A failed
// store asks first: the window stays open with the answers on screen unless the user lets them go.
void FrmTest::closeEvent(QCloseEvent *event) {
    if (!storeAll()) {
        event->ignore();
        return;
    }
    event->accept();
    showInitialState();
}

bool FrmTest::ensureAnswerRow(const QString &code, QWidget *owner) {
    Status status = m_answers->setFilter(QStringLiteral("Code"), code);
    if (status && m_answers->hasCurrentRow())
        return true;
    if (status) {
        m_answers->addNew();
        m_answerCode->setText(code);
        status = m_answers->update();
        if (status)
            status = m_answers->setFilter(QStringLiteral("Code"), code);
        if (status && m_answers->hasCurrentRow())
            return true;
    }
    // Without its row no chosen answer could be stored: the run does not start.
    const Status reread = m_answers->refresh();
    ShowStorageError(owner, QStringLiteral("پاسخنامه آزمودني ساخته نشد"),
                     reread ? status.error() : status.error() + QLatin1Char('\n') + reread.error());
    return false;
}

void StartTestRun(QWidget *mainWindow) {
    FrmTest *form = FrmTest::instance();
    if (form->isVisible()) {
        form->raise();
        form->activateWindow();
        return;
    }
    if (!passed(mainWindow, form->m_answers->refresh(), notReadText()) ||
        !passed(mainWindow, form->m_particulars->refresh(), notReadText()))
        return;

    const QString code = askForCode(mainWindow, QStringLiteral(" Plese Insert Code "),
                                    QStringLiteral("Enter Code "));
    if (!codeGiven(mainWindow, code))
        return;
    // The code is matched exactly as typed.
    if (lookUpTestTaker(mainWindow, form->m_particulars, code, noSuchTestTakerText()) !=
        Lookup::Found)
        return;
    if (!form->ensureAnswerRow(code, mainWindow))
        return;

    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    form->activateWindow();
}

} // namespace kelvane
