/*
 * A right-to-left frame for registering a test-taker. openRegistration starts a new test-taker
 * row, stamps the date and time, and proposes a code. save checks the particulars, refuses a code
 * already in use, and stores the test-taker row together with a new answer row in one transaction.
 * bindData must run before openRegistration, because every data step goes through the DataControl
 * pointers that bindData stores. The three lists feed hidden text boxes, since the bound fields
 * are all text boxes. The panel emits saved or cancelled and leaves what follows to its owner.
 */
#include "app/registrationpanel.h"

#include "common/digitsonlyfilter.h"
#include "common/fieldbinding.h"
#include "common/jalalidate.h"
#include "common/layout.h"
#include "common/messages.h"
#include "common/testtakercode.h"
#include "common/textnumber.h"
#include "data/database.h"
#include "data/datacontrol.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

#include <limits>

namespace kelvane {

namespace {

// Two right-to-left columns of caption + box pairs, buttons below them.
constexpr int RowTop = 240;
constexpr int RowStep = 435;
constexpr int RowHeight = 360;
constexpr int CaptionWidth = 1440;
constexpr int BoxWidth = 1860;
constexpr int RightCaptionLeft = 5655;
constexpr int RightBoxLeft = 3735;
constexpr int LeftCaptionLeft = 2055;
constexpr int LeftBoxLeft = 135;

// Once the last code reaches this value, adding one would overflow, so proposing stops there.
constexpr qint64 HighestCode = std::numeric_limits<qint64>::max();

QString notStoredText() {
    return QStringLiteral("ثبت نام ذخيره نشد");
}

} // namespace

// The panel is built hidden; openRegistration places it and shows it.
RegistrationPanel::RegistrationPanel(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame10"));
    setFrameShape(QFrame::StyledPanel);
    setLayoutDirection(Qt::RightToLeft);
    buildControls();
    buildLists();
    hide();
}

void RegistrationPanel::buildControls() {
    setLayoutFont(this, QStringLiteral("B Nazanin"), 11, true);

    struct Field {
        QWidget *control;
        QString caption;
    };
    // Controls are made at zero size and get their real places in the loop below.
    const auto textBox = [this](const char *name) {
        return makeTextBox(this, QString::fromLatin1(name), 0, 0, BoxWidth, RowHeight);
    };
    const auto list = [this](const char *name) {
        return makeComboBox(this, QString::fromLatin1(name), 0, 0, BoxWidth, RowHeight);
    };
    m_code = textBox("Text11");
    m_firstName = textBox("Text6");
    m_lastName = textBox("Text4");
    m_age = textBox("Text5");
    m_marital = list("Combo1");
    m_sex = list("Combo2");
    m_group = list("Combo3");
    m_education = textBox("Text7");
    m_date = textBox("Text8");
    m_time = textBox("Text9");

    // Right column first: the order in which the particulars are asked for.
    const Field fields[] = {
        {m_code, QStringLiteral(":کدآزمودني")},
        {m_firstName, QStringLiteral(" :نام")},
        {m_lastName, QStringLiteral(" :نام خانوادگي")},
        {m_age, QStringLiteral(" :سن")},
        {m_marital, QStringLiteral(" :تاهل")},
        {m_sex, QStringLiteral(" :جنس")},
        {m_group, QStringLiteral(" :گروه")},
        {m_education, QStringLiteral(" :تحصيلات")},
        {m_date, QStringLiteral(" :تاريخ")},
        {m_time, QStringLiteral(" :ساعت")},
    };
    QList<QWidget *> tabOrder;
    int index = 0;
    for (const Field &field : fields) {
        // An index below 5 puts the field in the right column, and index mod 5 picks the row. For
        // example, index 7 goes in the left column at top 240 + 2×435 = 1110.
        const bool right = index < 5;
        const int top = RowTop + (index % 5) * RowStep;
        placeTwips(field.control, right ? RightBoxLeft : LeftBoxLeft, top, BoxWidth, RowHeight);
        makeRightToLeft(field.control);
        QLabel *caption =
            makeSkinLabel(this, QStringLiteral("SkinLabel10(%1)").arg(index + 1), field.caption,
                          right ? RightCaptionLeft : LeftCaptionLeft, top, CaptionWidth, RowHeight);
        caption->setBuddy(field.control);
        m_captions << caption;
        tabOrder << field.control;
        ++index;
    }

    // The buttons sit one step below the fifth row, at 240 + 5×435 = 2415.
    const int buttonTop = RowTop + 5 * RowStep;
    m_saveButton = makeButton(this, QStringLiteral("Command8"), QStringLiteral("ذخيره"), 3727,
                              buttonTop, 1500, 420);
    m_cancelButton = makeButton(this, QStringLiteral("Command10"), QStringLiteral("انصراف"), 1988,
                                buttonTop, 1500, 420);
    tabOrder << m_saveButton << m_cancelButton;
    // Tab order runs through the ten fields in the order they are asked for, then to save, then to
    // cancel.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    connect(m_saveButton, &QPushButton::clicked, this, &RegistrationPanel::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &RegistrationPanel::cancel);

    // These boxes are never shown. The editable ones take the list choices. The read-only ones
    // show the lookup and answer rows' values, which the code reads.
    const auto hidden = [this](const char *name, bool readOnly) {
        QLineEdit *box = makeTextBox(this, QString::fromLatin1(name), 0, 0, 600, RowHeight);
        box->setReadOnly(readOnly);
        box->hide();
        return box;
    };
    m_maritalField = hidden("Text15", false);
    m_sexField = hidden("Text16", false);
    m_groupField = hidden("Text17", false);
    m_lastCode = hidden("Textauto", true);
    m_lastFirstName = hidden("Text20", true);
    m_answerCode = hidden("Text12", true);
    m_answerMirrorCode = hidden("Text10", true);

    takeCodeDigitsAsAscii(m_code);
    // A two-character limit holds the age to at most two characters.
    m_age->setMaxLength(2);
    attachDigitsOnly(m_age, 9);
    // The time box is read-only; openRegistration fills it from the clock.
    m_time->setReadOnly(true);
}

void RegistrationPanel::buildLists() {
    m_marital->addItems({QStringLiteral("مجرد"), QStringLiteral("متأهل"), QStringLiteral("مطلقه"),
                         QStringLiteral("بيوه")});
    m_marital->setToolTip(QStringLiteral("وضعيت تأهل خود را مشخص کنيد"));
    m_sex->addItems({QStringLiteral("مرد"), QStringLiteral("زن")});
    m_sex->setToolTip(QStringLiteral("جنسيت را انتخاب كنيد"));
    for (char group = 'A'; group <= 'G'; ++group)
        m_group->addItem(QString(QLatin1Char(group)));

    const QPair<QComboBox *, QLineEdit *> lists[] = {
        {m_marital, m_maritalField}, {m_sex, m_sexField}, {m_group, m_groupField}};
    for (const auto &[list, target] : lists) {
        list->setCurrentIndex(-1); // nothing chosen until the user picks
        // Choosing the entry already shown must copy it too: the new row starts empty.
        connect(list, &QComboBox::textActivated, target, &QLineEdit::setText);
        // currentTextChanged also passes on changes that are not activations, such as index
        // changes made by code.
        connect(list, &QComboBox::currentTextChanged, target, &QLineEdit::setText);
    }
}

// The controls are kept for every later data step. m_lastCode and m_lastFirstName follow the code
// lookup's current row, and ProposeCode reads the last code from m_lastCode.
void RegistrationPanel::bindData(const Data &data) {
    m_data = data;
    const QPair<QLineEdit *, const char *> bound[] = {
        {m_code, "Code"},       {m_firstName, "FName"},     {m_lastName, "LName"},
        {m_age, "Sen"},         {m_education, "Tahsil"},    {m_date, "Date"},
        {m_time, "Time"},       {m_maritalField, "Taahol"}, {m_sexField, "Jens"},
        {m_groupField, "Group"}};
    for (const auto &[box, field] : bound)
        bindField(box, data.testTakers, QString::fromLatin1(field));
    bindField(m_lastCode, data.codeLookup, QStringLiteral("Code"));
    bindField(m_lastFirstName, data.codeLookup, QStringLiteral("FName"));
    bindField(m_answerCode, data.answers, QStringLiteral("Code"));
    bindField(m_answerMirrorCode, data.answersMirror, QStringLiteral("Code"));
}

void RegistrationPanel::openRegistration() {
    placeTwips(this, 1005, 780, 7215, 2895);
    show();
    raise();
    // The new test-taker row is started before the boxes are filled. ProposeCode runs last, after
    // focus has gone to the first name, and it touches only the code box.
    m_data.testTakers->addNew();
    m_time->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    m_date->setText(JalaliDate(QDate::currentDate(), 0));
    m_firstName->setFocus();
    ProposeCode();
}

void RegistrationPanel::ProposeCode() {
    // Two single-row reads, however many test-takers there are. A failed read proposes
    // nothing: the user types the code.
    m_code->clear();
    DataControl *lookup = m_data.codeLookup;
    if (!passed(this, lookup->refresh(), notReadText()) ||
        !passed(this, lookup->moveLast(), notReadText()) || !lookup->hasCurrentRow())
        return;
    // For example, a last code of 41 proposes 42, and SkipUsedCodes then checks whether 42 is
    // already taken.
    const qint64 last = leadingWholeNumber(m_lastCode->text());
    if (last == HighestCode)
        return; // nothing follows it
    m_code->setText(QString::number(last + 1));
    SkipUsedCodes();
}

// The lookup is filtered to the proposed code. If no row matches, the proposal stands. If the
// filter fails, the box is cleared so that no unchecked code is offered.
void RegistrationPanel::SkipUsedCodes() {
    DataControl *lookup = m_data.codeLookup;
    const Status looked = lookup->setFilter(QStringLiteral("Code"), m_code->text());
    if (!looked) {
        m_code->clear();
        ShowStorageError(this, notReadText(), looked.error());
        return;
    }
    if (!lookup->hasCurrentRow())
        return;
    // The proposal is taken: walk past the run of used numbers after it. They come from one
    // query, not one lookup each, since after a code such as "A12" the walk starts at 1.
    qint64 next = leadingWholeNumber(m_code->text());
    m_code->clear();
    if (next == HighestCode)
        return;
    QVector<qint64> used;
    Status status = lookup->refresh();
    if (status)
        status = lookup->wholeNumberValues(QStringLiteral("Code"), next + 1, &used);
    if (!passed(this, status, notReadText()))
        return;
    ++next;
    for (const qint64 value : std::as_const(used)) {
        if (value > next)
            break;
        if (value == next) {
            // If the run reaches the highest code, the box stays cleared and nothing is proposed.
            if (next == HighestCode)
                return;
            ++next;
        }
    }
    m_code->setText(QString::number(next));
}

// The checks run in the listed order and stop at the first empty value, showing its message and
// moving focus to its control. For the three lists, the check reads the hidden field but focuses
// the visible list.
bool RegistrationPanel::checkParticulars(const QString &code) {
    struct Check {
        QString value;
        QString message;
        QWidget *focus;
    };
    const Check checks[] = {
        {code, QStringLiteral("کد آزمودني را وارد کنيد"), m_code},
        {m_firstName->text(), QStringLiteral("نام آزمودني را وارد کنيد"), m_firstName},
        {m_lastName->text(), QStringLiteral("نام خانوادگي آزمودني را وارد کنيد"), m_lastName},
        {m_sexField->text(), QStringLiteral("جنسيت آزمودني را مشخص کنيد"), m_sex},
        {m_age->text(), QStringLiteral("سن آزمودني را وارد کنيد"), m_age},
        {m_maritalField->text(), QStringLiteral("وضعيت تاهل آزمودني را مشخص کنيد"), m_marital},
        {m_groupField->text(), QStringLiteral("گروه را مشخص کنيد"), m_group},
        {m_education->text(), QStringLiteral("ميزان تحصيلات آزمودني را وارد کنيد"), m_education},
    };
    for (const Check &check : checks) {
        if (check.value.isEmpty()) {
            TimedMessage(window(), check.message);
            check.focus->setFocus();
            return false;
        }
    }
    return true;
}

void RegistrationPanel::save() {
    // The hidden fields are filled first because checkParticulars and the bound fields read them.
    // A list with nothing chosen gives empty text, so its check fails.
    m_maritalField->setText(m_marital->currentText());
    m_sexField->setText(m_sex->currentText());
    m_groupField->setText(m_group->currentText());

    const QString typed = m_code->text();
    // Surrounding blanks would keep the test-taker row and the answer row from joining (and
    // would let " 12" pass beside "12"), so the code is trimmed once and used so everywhere.
    // A code of blanks only is therefore no code.
    const QString code = typedCode(typed).trimmed();
    if (!checkParticulars(code))
        return;

    DataControl *lookup = m_data.codeLookup;
    // A row found under the filter means another test-taker already holds the code. The save stops
    // with the new test-taker row still open, and the lookup is refreshed.
    const Status looked = lookup->setFilter(QStringLiteral("Code"), code);
    if (!looked) {
        ShowStorageError(window(), notStoredText(), looked.error());
        return;
    }
    if (lookup->hasCurrentRow()) {
        TimedMessage(window(), QStringLiteral("فردديگري با اين کد ثبت شده"));
        passed(window(), lookup->refresh(), notReadText());
        return;
    }

    // The trimmed code is written back into the bound code box, and the answer row gets the same
    // code, so the two stored rows carry an identical key.
    m_code->setText(code);
    DataControl *testTakers = m_data.testTakers;
    DataControl *answers = m_data.answers;
    // The answer row is added inside the transaction. If the test-taker update fails, the answer
    // update is skipped, so the lambda returns the first failure.
    const Status stored = Database::transaction(testTakers->connectionName(), [&] {
        answers->addNew();
        answers->setField(QStringLiteral("Code"), code);
        Status status = testTakers->update();
        if (status)
            status = answers->update();
        return status;
    });
    if (!stored) {
        // The rollback put the unsaved row back; the screen keeps what was typed, so saving
        // again once the cause is gone stores it.
        const Status reread = answers->refresh();
        // The box gets back the text exactly as typed. If the answer re-read also failed, its
        // error is appended to the save error after a newline.
        m_code->setText(typed);
        ShowStorageError(window(), notStoredText(),
                         reread ? stored.error()
                                : stored.error() + QLatin1Char('\n') + reread.error());
        return;
    }

    // Both rows are stored: a failed re-read is shown, but the registration stands.
    if (passed(window(), testTakers->refresh(), notReadText()))
        passed(window(), answers->refresh(), notReadText());
    // saved is emitted once both rows are stored, even if a re-read after that failed.
    emit saved();
}

// cancelled is emitted whether or not the test-taker refresh worked. The code lookup is refreshed
// only when that first refresh succeeded.
void RegistrationPanel::cancel() {
    const bool dropped = passed(window(), m_data.testTakers->refresh(), notReadText());
    emit cancelled();
    if (dropped)
        passed(window(), m_data.codeLookup->refresh(), notReadText());
}

} // namespace kelvane
