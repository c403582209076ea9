#include "testing/frmpas2.h"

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
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kelvane {

namespace {

constexpr int AnswerCount = questionnaire::StatementCount;
constexpr int SaveEvery = 20;

const QString DisplayingMode = QStringLiteral("3");
const QString TypingMode = QStringLiteral("4");

// Four columns of twenty; a wider gap separates the first ten rows from the last ten.
int boxLeft(int n) {
    return 720 + 1440 * ((n - 1) / 20);
}
int boxTop(int n) {
    const int k = (n - 1) % 20 + 1;
    return k <= 10 ? 495 + 360 * (k - 1) : 4365 + 360 * (k - 11);
}

QString notStoredText() {
    return QStringLiteral("پاسخ ها ذخيره نشد");
}

// The box shows an answer only when it is one of the five options.
QString shownAnswer(const QString &answer) {
    return questionnaire::optionOf(answer) > 0 ? answer : QString();
}

} // namespace

Frmpas2::Frmpas2(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Frmpas2"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString());
    setLayoutDirection(Qt::RightToLeft);
    sizeTwips(this, 9840, 9555);
    setLayoutFont(this, QStringLiteral("B Nazanin"), 12, true);
    buildControls();
    buildGrid();

    // Load: place, data, skin, then bind the twins while displaying so nothing counts as typed.
    moveWindowTwips(this, 2085, 745);
    placeTwips(m_grid, 1530, 660, 6660, 8205);
    m_grid->hide();
    openDataControls();
    ApplySavedSkin(this);
    for (int n = 1; n <= AnswerCount; ++n) {
        m_twins[n]->hide();
        m_numbers[n]->setText(QString::number(n));
        m_boxes[n]->setMaxLength(1);
        connect(m_twins[n], &QLineEdit::textChanged, this, [this, n] { twinChanged(n); });
        bindField(m_twins[n], m_answers, QString::number(n));
    }
    bindField(m_firstName, m_testTakers, QStringLiteral("FName"));
    bindField(m_lastName, m_testTakers, QStringLiteral("LName"));
}

Frmpas2::~Frmpas2() = default;

void Frmpas2::buildControls() {
    m_header = new QFrame(this);
    m_header->setObjectName(QStringLiteral("Frame3"));
    m_header->setFrameShape(QFrame::NoFrame);
    // The frame and its instructions lie between the window's top and the grid of answers.
    placeTwips(m_header, 105, 0, 9600, 645);
    m_instructions = makeSkinLabel(
        m_header, QStringLiteral("SkinLabel1"),
        QStringLiteral("جهت گزينه به هيچ وجه عدد1 ، گزينه تاحداندکي عدد 2 ، گزينه به "
                       "مقدار متوسط عدد 3 ، گزينه تا حد زيادي عدد 4 ، گزينه کاملا عدد 5، "
                       "و گزينه هاي بدون پاسخ عدد 0 را وارد نماييد"),
        90, 15, 9510, 630);

    m_entryMode =
        makeSkinLabel(this, QStringLiteral("SkinLbl1(0)"), DisplayingMode, 0, 0, 420, 330);
    m_entryMode->hide();
    const auto hidden = [this](const char *name) {
        QLineEdit *box = makeTextBox(this, QString::fromLatin1(name), 0, 0, 465, 375);
        box->hide();
        return box;
    };
    m_saveCounter = hidden("Text13");
    m_saveCounter->setText(QStringLiteral("0"));
    m_firstName = hidden("Text7");
    m_lastName = hidden("Text8");

    m_name = makeTextBox(this, QStringLiteral("Text10"), 1005, 8910, 2235, 465);
    // Shown, not edited; it stays enabled so a name cut short shows whole as its tooltip.
    m_name->setReadOnly(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_name->setFrame(false);
    makeRightToLeft(m_name);

    m_code = makeTextBox(this, QStringLiteral("Text4"), 3330, 8910, 855, 465);
    setLayoutFont(m_code, QStringLiteral("MS Sans Serif"), 12, true);
    m_code->setAlignment(Qt::AlignCenter);
    takeCodeDigitsAsAscii(m_code);
    connect(m_code, &QLineEdit::returnPressed, this, &Frmpas2::selectTestTaker);

    m_selectButton = makeButton(this, QStringLiteral("Command3"), QStringLiteral("انتخاب آزمودني"),
                                4275, 8910, 1560, 555);
    connect(m_selectButton, &QPushButton::clicked, this, &Frmpas2::selectTestTaker);
    m_saveButton = makeButton(this, QStringLiteral("Command1"), QStringLiteral("ذخيره"), 6375, 8910,
                              1215, 555);
    connect(m_saveButton, &QPushButton::clicked, this, &Frmpas2::save);
    m_exitButton =
        makeButton(this, QStringLiteral("Command2"), QStringLiteral("خروج"), 7695, 8910, 1215, 555);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    makeCancelButton(this, m_exitButton);
}

void Frmpas2::buildGrid() {
    m_grid = new QFrame(this);
    m_grid->setObjectName(QStringLiteral("Frame1"));
    m_grid->setFrameShape(QFrame::StyledPanel);
    // The light blue of the sheet, kept whatever the skin paints frames with.
    const QColor sheetBlue(0xC0, 0xC0, 0xFF);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Window, sheetBlue);
    m_grid->setPalette(palette);
    m_grid->setAutoFillBackground(true);
    m_grid->setStyleSheet(
        QStringLiteral("#Frame1 { background-color: %1; }").arg(sheetBlue.name()));

    m_boxes.fill(nullptr, AnswerCount + 1);
    m_twins.fill(nullptr, AnswerCount + 1);
    m_numbers.fill(nullptr, AnswerCount + 1);
    for (int n = 1; n <= AnswerCount; ++n) {
        // Each number a pixel apart from its box, each box from the next.
        m_numbers[n] = makeSkinLabel(m_grid, QStringLiteral("SkinLbl1(%1)").arg(n), QString(),
                                     boxLeft(n) - 405, boxTop(n), 390, 330);
        QLineEdit *box =
            makeTextBox(m_grid, QStringLiteral("Txt1(%1)").arg(n), boxLeft(n), boxTop(n), 465, 345);
        setLayoutFont(box, QStringLiteral("MS Sans Serif"), 12, true);
        box->setAlignment(Qt::AlignCenter);
        // Backspace and 0 to 5 only, without a message; a digit replaces the box's digit.
        auto *filter = new DigitsOnlyFilter(box, questionnaire::OptionCount, QString());
        filter->setEnterRefused(true);
        filter->setDigitReplacesText(true);
        connect(filter, &DigitsOnlyFilter::keyPressed, this, [this] { setTyping(true); });
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, n] { answerBoxChanged(n); });
        m_boxes[n] = box;
        m_twins[n] =
            makeTextBox(m_grid, QStringLiteral("Txt2(%1)").arg(n), boxLeft(n), boxTop(n), 465, 345);
    }
}

void Frmpas2::openDataControls() {
    using schema::FileKind;
    m_answers =
        openDataControl(this, QStringLiteral("Adodc2"), FileKind::Main, QStringLiteral("Answer"));
    m_answersSecondView =
        openDataControl(this, QStringLiteral("Adodc3"), FileKind::Main, QStringLiteral("Answer"));
    m_answersThirdView =
        openDataControl(this, QStringLiteral("Adodc4"), FileKind::Main, QStringLiteral("Answer"));
    m_testTakers =
        openDataControl(this, QStringLiteral("Adodc8"), FileKind::Main, QStringLiteral("IDE"));
}

bool Frmpas2::typing() const {
    return m_entryMode->text() == TypingMode;
}

void Frmpas2::setTyping(bool typing) {
    m_entryMode->setText(typing ? TypingMode : DisplayingMode);
}

Status Frmpas2::showAnswersOf(const QString &code) {
    for (DataControl *view : {m_answers, m_answersSecondView, m_answersThirdView}) {
        const Status shown = view->setFilter(QStringLiteral("code"), code);
        if (!shown)
            return shown;
    }
    return Status::success();
}

void Frmpas2::selectTestTaker() {
    setTyping(false);
    const QString code = m_code->text();
    if (!codeGiven(this, code))
        return;
    const Lookup found = lookUpTestTaker(this, m_testTakers, code, noSuchTestTakerText());
    if (found != Lookup::Found)
        return;

    // The row on screen is stored before another takes its place, so no typed answer is lost.
    Status status = storeAnswerRow();
    if (!status) {
        ShowStorageError(this, notStoredText(), status.error());
        return;
    }

    // A registered test-taker without an answer row gets one, as the test run makes it.
    qint64 rows = 0;
    status = m_answersThirdView->setFilter(QStringLiteral("code"), code);
    if (status)
        status = m_answersThirdView->count(&rows);
    if (status && rows == 0) {
        m_answersThirdView->addNew();
        m_answersThirdView->setField(QStringLiteral("Code"), code);
        status = m_answersThirdView->update();
        if (!status) {
            ShowStorageError(this, notStoredText(), status.error());
            const Status back =
                m_hasSelection
                    ? m_answersThirdView->setFilter(QStringLiteral("code"), m_selectedCode)
                    : m_answersThirdView->refresh();
            passed(this, back, notReadText());
            return;
        }
    } else if (!status) {
        ShowStorageError(this, notReadText(), status.error());
        return;
    }

    status = showAnswersOf(code);
    if (!status) {
        ShowStorageError(this, notReadText(), status.error());
        // Back to the test-taker on screen; nothing is left that could be stored under a code
        // the boxes do not show.
        if (!m_hasSelection || !showAnswersOf(m_selectedCode)) {
            m_hasSelection = false;
            m_grid->hide();
        }
        return;
    }
    m_selectedCode = code;
    m_hasSelection = true;
    m_name->setText(m_firstName->text() + QLatin1Char(' ') + m_lastName->text());
    m_grid->show();
}

void Frmpas2::save() {
    if (m_code->text().isEmpty()) {
        TimedMessage(
            this, QStringLiteral(
                      "ابتدا کدآزمودني مورد نظر را وارد نموده سپس روي انتخاب آزمودني کليک كنيد"));
        return;
    }
    const Status status = storeAnswerRow();
    if (!status) {
        ShowStorageError(this, notStoredText(), status.error());
        return;
    }
    m_saveCounter->setText(QStringLiteral("0"));
    TimedMessage(this, QStringLiteral("تغييرات با موفقيت ذخيره گرديد"));
}

void Frmpas2::closeEvent(QCloseEvent *event) {
    if (hasUnstoredAnswers()) {
        const Status status = storeAnswerRow();
        // Closing would lose the typed answers: only the user may let them go.
        if (!status && !ConfirmCloseWithoutStoring(this, notStoredText(), status.error())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

bool Frmpas2::hasUnstoredAnswers() const {
    return m_answers->hasCurrentRow() && (m_answers->isNewRow() || m_answers->isModified());
}

Status Frmpas2::storeAnswerRow() {
    // Only Adodc2 is ever edited; the other two views write nothing unless they hold changes.
    for (DataControl *control : {m_answers, m_answersSecondView, m_answersThirdView}) {
        if (!control->hasCurrentRow() || (!control->isNewRow() && !control->isModified()))
            continue;
        const Status status = control->update();
        if (!status)
            return status;
    }
    return Status::success();
}

bool Frmpas2::eventFilter(QObject *watched, QEvent *event) {
    // A box taken by a click shows its digit selected, as Tab does, so the next digit typed
    // visibly replaces it. The click itself places the cursor first.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(watched, event);
}

void Frmpas2::setBoxText(int n, const QString &text) {
    if (m_boxes[n]->text() == text)
        return;
    m_programChange = true;
    m_boxes[n]->setText(text);
    m_programChange = false;
}

void Frmpas2::twinChanged(int n) {
    const QString value = m_twins[n]->text();
    if (value.isEmpty())
        setBoxText(n, QString());
    else if (questionnaire::optionOf(value) > 0)
        setBoxText(n, value);
}

void Frmpas2::advanceSaveCounter(int steps) {
    // The counter comes back to 0 each time it reaches 20; the row was stored by then anyway.
    const qint64 value = leadingWholeNumber(m_saveCounter->text()) % SaveEvery;
    m_saveCounter->setText(QString::number((value + steps) % SaveEvery));
}

void Frmpas2::answerBoxChanged(int n) {
    if (m_programChange || !typing())
        return;
    QLineEdit *box = m_boxes[n];
    const QString text = box->text();
    const int value = text.isEmpty() ? 0 : text.size() == 1 ? digitValue(text.at(0)) : -1;
    if (value < 0 || value > questionnaire::OptionCount) {
        // Not typed through the key filter: show the stored answer again.
        setBoxText(n, shownAnswer(m_twins[n]->text()));
        return;
    }
    if (!text.isEmpty() && text.at(0).unicode() >= 128)
        setBoxText(n, QString::number(value));

    const QString answer = value >= 1 ? QString::number(value) : QString();
    // A digit counts 80 steps (it comes back where it was); a 0 over an answer counts two, since
    // clearing the box is a change of its own; a 0 over nothing or a deletion counts one.
    int steps = AnswerCount;
    if (value == 0)
        steps = !text.isEmpty() && !m_twins[n]->text().isEmpty() ? 2 : 1;

    if (n < AnswerCount) {
        QLineEdit *next = m_boxes[n + 1];
        next->selectAll();
        next->setFocus();
    }
    // The twin's binding writes the answer into the working row and its display coding clears
    // a "0" typed over an answer.
    m_twins[n]->setText(answer);
    if (n == AnswerCount)
        return; // the last answer waits for the next store

    advanceSaveCounter(steps);
    const Status status = storeAnswerRow();
    if (!status)
        ShowStorageError(this, notStoredText(), status.error());
}

Frmpas2 *OpenAnswerSheet(QWidget *mainWindow) {
    auto *window = new Frmpas2(mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return window;
}

} // namespace kelvane
