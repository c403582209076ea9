/*
 * Runs the scoring window for one test-taker at a time. The constructor builds four panels, then
 * opens five data controls and binds the boxes to their fields, so every box follows its control's
 * current row. chooseAndScore is the main path: it asks for a code, stores pending edits, re-reads
 * settings and answers, and checks the code in Adodc6. It then filters Adodc2, Adodc3 and Adodc5
 * to that code, shows the panels, sums the bound answers into the eight score boxes and writes
 * them back. The profile and score-list commands pass on what these boxes and controls hold.
 * Closing stores edited particulars, or the user must agree to lose them.
 */
#include "scoring/frmklid.h"

#include "common/digitsonlyfilter.h"
#include "common/fieldbinding.h"
#include "common/layout.h"
#include "common/messages.h"
#include "common/questionnaire.h"
#include "common/skin.h"
#include "common/testtakercode.h"
#include "data/datacontrol.h"
#include "platform/dialogservice.h"
#include "report/reportactions.h"
#include "scoring/frmp.h"
#include "scoring/scalekey.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kelvane {

namespace {

// Font family given to every box, caption and button built in this file.
const QString Nazanin = QStringLiteral("B Nazanin");

// A styled frame placed with placeTwips in the same coordinates as every other widget here;
// callers keep the pointer so they can hide and show it.
QFrame *makePanel(QWidget *parent, const QString &name, int left, int top, int width, int height) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    placeTwips(frame, left, top, width, height);
    return frame;
}

// Filter name applied with the code to Adodc2, Adodc3 and Adodc5.
const QString kCodeFilter = QStringLiteral("code");

// The save button, chooseAndScore and closeEvent share this text, so a failed store reads the same
// in all three places.
QString particularsNotSaved() {
    return QStringLiteral("تغييرات ذخيره نشد");
}

} // namespace

// The builders must run before openDataControls, because it binds the boxes they create.
// m_answerBoxes in particular must hold every statement's box before the loop binds index n - 1.
FrmkLID::FrmkLID(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmkLID"));
    // An accepted close deletes the window, and closeEvent emits closed just before that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("کليد گذاري"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    sizeTwips(this, 10110, 6030);

    buildParticulars();
    buildCommands();
    buildScores();
    buildHelp();

    // Clinic name and address, kept for the printouts.
    m_clinicName = makeTextBox(this, QStringLiteral("Text13"), 0, 0, 1000, 300);
    // These boxes stay hidden but are still bound to Adodc1 in openDataControls;
    // printAllTestTakers reads m_clinicName from here.
    m_clinicName->hide();
    m_clinicAddress = makeTextBox(this, QStringLiteral("Text16"), 0, 0, 1000, 300);
    m_clinicAddress->hide();

    // Load: place, skin, help panel, both panels hidden, sources.
    moveWindowTwips(this, 2340, 765);
    ApplySavedSkin(this);
    // buildHelp already gave this geometry. raise puts the panel above the particulars and score
    // panels, so it covers them when the help button shows it.
    placeTwips(m_helpPanel, 1380, 1080, 7635, 4935);
    m_helpPanel->hide();
    m_helpPanel->raise();
    // Both panels start hidden and are shown only after a successful choice; isChosen and
    // openProfile test this visibility.
    m_particularsPanel->hide();
    m_scorePanel->hide();
    // This must come after every builder, because it binds the boxes they made.
    openDataControls();

    makeCancelButton(this, m_exitButton);
}

FrmkLID::~FrmkLID() = default;

// The lines are joined with CR LF and the text ends with one, so setPlainText shows each stored
// line on its own row.
QString FrmkLID::helpText() {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("در اين قسمت از نرم افزار ابتدا روي انتخاب آزمودني ") + crlf +
           QStringLiteral("کليک کرده سپس کد آزمودني را وارد کنيد و دکمه ") + crlf +
           QStringLiteral("اينتر را فشار دهيد نتيجه آزمون نمايش داده و ذخيره ") + crlf +
           QStringLiteral("خواهد شد در صورتيکه تمايل داريد نتيجه آزمون را ") + crlf +
           QStringLiteral("پرينت بگيريد روي دکمه پروفايل کليک کنيد و در صورتيکه تمايل به پرينت "
                          "نتيجه آزمون ") +
           crlf + QStringLiteral("کل آزمودنيها را داريد روي دکمه پرينت کل آزمودنيها ") + crlf +
           QStringLiteral("کليک کنيد") + crlf;
}

// Each Field holds a reference to a member pointer, so one loop both creates the boxes and stores
// them in m_code through m_time.
void FrmkLID::buildParticulars() {
    m_particularsPanel = makePanel(this, QStringLiteral("Frame5"), 300, 300, 9495, 2115);
    struct Field {
        // A reference to the member itself, not a copy of the pointer; that is why assigning to it
        // in a const Field still sets the member.
        QLineEdit *&box;
        const char *caption; // objectName of the caption label
        QString text;
        int captionLeft, captionWidth;
        const char *name;
        int boxLeft, boxWidth;
        int top;
    };
    // Two lines read from the right, each caption just right of its box.
    const Field fields[] = {
        {m_code, "Label1", QStringLiteral(" :کدآزمودني"), 8160, 1215, "Text15", 7320, 810, 300},
        {m_firstName, "Label2", QStringLiteral(" :نام"), 6780, 480, "Text3(3)", 5520, 1230, 300},
        {m_lastName, "Label3", QStringLiteral(" :نام خانوادگي"), 4260, 1200, "Text12", 2940, 1290,
         300},
        {m_sex, "Label4", QStringLiteral(" :جنس"), 2310, 570, "Text10", 1560, 720, 300},
        {m_age, "Label5", QStringLiteral(" :سن"), 1020, 480, "Text6", 240, 750, 300},
        {m_marital, "Label6", QStringLiteral(" :وضعيت تاهل"), 8010, 1365, "Text11", 6780, 1200,
         900},
        {m_education, "Label7", QStringLiteral(" :ميزان تحصيلات"), 5250, 1500, "Text7", 3930, 1290,
         900},
        {m_date, "Label8", QStringLiteral(" :تاريخ"), 3270, 630, "Text8", 2100, 1140, 900},
        {m_time, "Label9", QStringLiteral(" :ساعت"), 1395, 675, "Text9", 240, 1125, 900},
    };
    // Captions are appended in array order, so m_particularCaptions runs Label1 to Label9.
    for (const Field &field : fields) {
        m_particularCaptions << makeCaption(m_particularsPanel, QString::fromLatin1(field.caption),
                                            field.text, field.captionLeft, field.top,
                                            field.captionWidth, 375);
        QLineEdit *box = makeTextBox(m_particularsPanel, QString::fromLatin1(field.name),
                                     field.boxLeft, field.top, field.boxWidth, 375);
        setLayoutFont(box, Nazanin, 11, true);
        makeRightToLeft(box);
        // This writes through the reference, so after the loop each named member points at its new
        // box.
        field.box = box;
    }
    // The code box only shows the bound Code field; another test-taker is reached through
    // chooseAndScore.
    m_code->setReadOnly(true);
    // The age takes digits as the registration's does: what is stored is what the box shows.
    m_age->setMaxLength(3);
    attachDigitsOnly(m_age, 9);

    // Group is not on screen here, but it is bound so openProfile can pass it to the profile
    // sheet.
    m_group = makeTextBox(m_particularsPanel, QStringLiteral("Txtgroup"), 120, 1500, 600, 375);
    m_group->hide();

    // Placed inside the particulars panel, so it is hidden and shown with the panel.
    m_saveButton = makeButton(m_particularsPanel, QStringLiteral("Cmdsave"),
                              QStringLiteral("ذخيره تغييرات"), 3960, 1500, 1575, 435);
    setLayoutFont(m_saveButton, Nazanin, 12, true);
    connect(m_saveButton, &QPushButton::clicked, this, &FrmkLID::saveParticulars);
}

void FrmkLID::buildCommands() {
    m_commandPanel = makePanel(this, QStringLiteral("Frame1"), 300, 2460, 9495, 1155);
    struct Command {
        QPushButton *&button;
        const char *name;
        QString caption;
        int left, width;
    };
    // Right to left, as the user reads them; the longest caption has the widest button.
    const Command commands[] = {
        {m_chooseButton, "Command1", QStringLiteral("انتخاب آزمودني"), 7560, 1815},
        {m_printAllButton, "Command3", QStringLiteral("پرينت کل  آزمودني ها "), 5160, 2280},
        {m_profileButton, "Cmdprof", QStringLiteral("پروفايل"), 3480, 1560},
        {m_helpButton, "Command2", QStringLiteral("راهنما"), 1800, 1560},
        {m_exitButton, "Command4", QStringLiteral(" خروج"), 120, 1560},
    };
    // Buttons sit on one line at the same top; only left and width differ between them.
    for (const Command &command : commands) {
        command.button = makeButton(m_commandPanel, QString::fromLatin1(command.name),
                                    command.caption, command.left, 300, command.width, 555);
        setLayoutFont(command.button, Nazanin, 11, true);
    }
    connect(m_chooseButton, &QPushButton::clicked, this, &FrmkLID::chooseAndScore);
    connect(m_profileButton, &QPushButton::clicked, this, &FrmkLID::openProfile);
    // The help panel is only shown here; its own close button in buildHelp hides it again.
    connect(m_helpButton, &QPushButton::clicked, this, [this] { m_helpPanel->show(); });
    connect(m_printAllButton, &QPushButton::clicked, this, &FrmkLID::printAllTestTakers);
    // Exit goes through closeEvent, so unsaved particulars are handled there as well.
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void FrmkLID::buildScores() {
    m_scorePanel = makePanel(this, QStringLiteral("Frame3"), 300, 3690, 9495, 2115);
    const QStringList captions{
        QStringLiteral("هوش زباني  کلامي"), QStringLiteral("هوش منطقي رياضي"),
        QStringLiteral("هوش فضايي"),        QStringLiteral("هوش بدني جنبشي"),
        QStringLiteral("هوش ميان فردي"),    QStringLiteral("هوش درون فردي"),
        QStringLiteral("هوش موزيکال"),      QStringLiteral("هوش طبيعت گرا")};
    const QStringList boxes{QStringLiteral("Text2"),  QStringLiteral("Text4"),
                            QStringLiteral("Text14"), QStringLiteral("Text17"),
                            QStringLiteral("Text18"), QStringLiteral("Txt6"),
                            QStringLiteral("Text23"), QStringLiteral("Text22")};
    // Scale 1 at the right edge, scale 8 at the left; each caption on two lines over its box.
    for (int k = 0; k < scalekey::ScaleCount; ++k) {
        // Columns are 1170 wide, counted from the panel's right edge less a 90 margin. For k = 0,
        // left = 9495 - 90 - 1170 = 8235; for k = 7, left = 9495 - 90 - 9360 = 45.
        const int left = 9495 - 90 - (k + 1) * 1170;
        QLabel *caption = makeCaption(m_scorePanel, QStringLiteral("Label%1").arg(10 + k),
                                      captions.at(k), left, 150, 1110, 750);
        caption->setAlignment(Qt::AlignCenter);
        caption->setWordWrap(true);
        m_scoreCaptions << caption;
        // boxes and captions share index k, so names and captions pair up in scale order, which
        // scoreBoxes and openDataControls rely on.
        QLineEdit *score = makeTextBox(m_scorePanel, boxes.at(k), left, 990, 1110, 735);
        score->setReadOnly(true);
        score->setAlignment(Qt::AlignCenter);
        setLayoutFont(score, Nazanin, 20, true);
        m_scoreBoxes << score;
    }

    // The answers only pass through here on their way into the sums: locked, out of sight.
    for (int n = 1; n <= questionnaire::StatementCount; ++n) {
        // Box n is bound to the answer field named n, and its index in m_answerBoxes is n - 1.
        QLineEdit *answer =
            makeTextBox(m_scorePanel, QStringLiteral("Txt3(%1)").arg(n), 9600, 240, 300, 300);
        answer->setReadOnly(true);
        answer->hide();
        m_answerBoxes << answer;
    }
}

void FrmkLID::buildHelp() {
    m_helpPanel = makePanel(this, QStringLiteral("Frame2"), 1380, 1080, 7635, 4935);
    m_helpText = new QPlainTextEdit(m_helpPanel);
    m_helpText->setObjectName(QStringLiteral("Text21"));
    placeTwips(m_helpText, 120, 120, 7395, 4080);
    m_helpText->setReadOnly(true);
    makeRightToLeft(m_helpText);
    setLayoutFont(m_helpText, Nazanin, 14, true);
    m_helpText->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
    m_helpText->setPlainText(helpText());

    m_helpCloseButton = makeButton(m_helpPanel, QStringLiteral("Command7"), QStringLiteral("خروج"),
                                   3030, 4320, 1575, 435);
    setLayoutFont(m_helpCloseButton, Nazanin, 12, true);
    connect(m_helpCloseButton, &QPushButton::clicked, m_helpPanel, &QWidget::hide);
}

// Adodc3, Adodc5 and Adodc6 each open the same IDE table as separate controls. Each therefore
// keeps its own current row and filter: Adodc6 answers lookups and lists everyone, while the other
// two are narrowed to one code.
void FrmkLID::openDataControls() {
    using schema::FileKind;
    m_settings = openDataControl(this, QStringLiteral("Adodc1"), FileKind::Settings,
                                 QStringLiteral("Theme"));
    m_answers =
        openDataControl(this, QStringLiteral("Adodc2"), FileKind::Main, QStringLiteral("Answer"));
    m_particulars =
        openDataControl(this, QStringLiteral("Adodc3"), FileKind::Main, QStringLiteral("IDE"));
    m_scores =
        openDataControl(this, QStringLiteral("Adodc5"), FileKind::Main, QStringLiteral("IDE"));
    m_testTakers =
        openDataControl(this, QStringLiteral("Adodc6"), FileKind::Main, QStringLiteral("IDE"));

    bindField(m_clinicName, m_settings, QStringLiteral("Name"));
    bindField(m_clinicAddress, m_settings, QStringLiteral("Adress"));
    // Answer field names are the statement numbers themselves, 1 up to StatementCount.
    for (int n = 1; n <= questionnaire::StatementCount; ++n)
        bindField(m_answerBoxes.at(n - 1), m_answers, QString::number(n));
    const QPair<QLineEdit *, const char *> bound[] = {
        {m_code, "Code"}, {m_firstName, "FName"}, {m_lastName, "LName"},   {m_sex, "Jens"},
        {m_age, "Sen"},   {m_marital, "Taahol"},  {m_education, "Tahsil"}, {m_date, "Date"},
        {m_time, "Time"}, {m_group, "Group"}};
    for (const auto &[box, field] : bound)
        bindField(box, m_particulars, QString::fromLatin1(field));
    // scoreFields is indexed in scale order, the same as m_scoreBoxes, so index k links a box to
    // its field.
    const QStringList fields = schema::scoreFields();
    for (int k = 0; k < scalekey::ScaleCount; ++k)
        bindField(m_scoreBoxes.at(k), m_scores, fields.at(k));
}

// This reflects only the panels' visibility, which chooseAndScore sets after all filters succeed
// and clears when a lookup or filter fails.
bool FrmkLID::isChosen() const {
    return !m_scorePanel->isHidden() && !m_particularsPanel->isHidden();
}

void FrmkLID::hidePanels() {
    m_scorePanel->hide();
    m_particularsPanel->hide();
}

// Texts come in statement order, read from the boxes bound to Adodc2's current row.
QStringList FrmkLID::answers() const {
    QStringList texts;
    for (QLineEdit *answer : m_answerBoxes)
        texts << answer->text();
    return texts;
}

// Returns early at each failed step. Any screen change waits until all three filters have moved,
// so the panels never mix two test-takers.
void FrmkLID::chooseAndScore() {
    const QString code =
        askForCode(this, QStringLiteral(" Enter Number "),
                   QStringLiteral(" کد آزمودني ") + QStringLiteral("را وارد کنيد"));
    // An empty or rejected entry ends the choice before anything is stored or re-read.
    if (!codeGiven(this, code))
        return;

    // The particulars typed for the test-taker on screen go to the file before the lookup
    // moves the view to another (or the same) row.
    const Status kept = storeEditedParticulars();
    // This stops before any refresh or lookup, so the unsaved row stays current and the user can
    // retry.
    if (!kept) {
        ShowStorageError(this, particularsNotSaved(), kept.error());
        return;
    }

    // Answers saved since this window opened must be seen.
    if (!passed(this, m_settings->refresh(), notReadText()) ||
        !passed(this, m_answers->refresh(), notReadText()))
        return;

    // Found goes on. NotFound hides the panels so the previous test-taker's data is not left on
    // screen. Failed leaves the screen unchanged.
    switch (lookUpTestTaker(this, m_testTakers, code, noSuchTestTakerText())) {
    case Lookup::Found:
        break;
    case Lookup::NotFound:
        hidePanels();
        return;
    case Lookup::Failed:
        return;
    }

    // Adodc6 holds the code's filter already.
    for (DataControl *data : {m_answers, m_particulars, m_scores}) {
        if (!passed(this, data->setFilter(kCodeFilter, code),
                    QStringLiteral("اطلاعات آزمودني خوانده نشد"))) {
            // Half the views on another test-taker: nothing of it may be shown or scored.
            hidePanels();
            return;
        }
    }
    // The panels are shown only here, after every filter has succeeded.
    m_scorePanel->show();
    m_particularsPanel->show();

    // This is read once, after the filter has moved Adodc2 to this code, so the warning and the
    // sums use the same answers.
    const QStringList given = answers();
    // An empty list means every statement was answered. A non-empty one only warns; scoring still
    // goes ahead.
    const QString unanswered = scalekey::unansweredList(given);
    if (!unanswered.isEmpty()) {
        DialogService::Message warning;
        warning.title = QStringLiteral("خطا");
        warning.text = QStringLiteral("شما به سوالات زير پاسخ نداده ايد") +
                       QStringLiteral("\r\n\r\n") + unanswered;
        warning.icon = DialogService::Icon::Warning;
        warning.buttons = DialogService::Buttons::Ok;
        DialogService::current().message(this, warning);
    }

    // The boxes get the scale key's texts first, then each field is written from its box, trimmed,
    // so what is stored is what the box shows without surrounding spaces.
    const QStringList texts = scalekey::scoreTexts(given);
    for (int k = 0; k < scalekey::ScaleCount; ++k)
        m_scoreBoxes.at(k)->setText(texts.at(k));
    const QStringList fields = schema::scoreFields();
    for (int k = 0; k < scalekey::ScaleCount; ++k)
        m_scores->setField(fields.at(k), m_scoreBoxes.at(k)->text().trimmed());

    // The scores stay on screen either way; only a stored result is reported as saved.
    const Status written = m_scores->update();
    if (!written) {
        ShowStorageError(this, QStringLiteral("نمره ها ذخيره نشد"), written.error());
        return;
    }
    TimedMessage(this, QStringLiteral("اطلاعات با موفقيت محاسبه و ذخيره شد"));
}

void FrmkLID::saveParticulars() {
    // This writes the current Adodc3 row whether or not it holds edits; a failure leaves the typed
    // values in the boxes.
    const Status written = m_particulars->update();
    if (!written) {
        ShowStorageError(this, particularsNotSaved(), written.error());
        return;
    }
    TimedMessage(this, QStringLiteral("تغييرات ذخيره شد"));
}

void FrmkLID::openProfile() {
    // A hidden score panel means no test-taker is chosen, so there is nothing to profile.
    if (m_scorePanel->isHidden())
        return;
    ProfileParticulars particulars;
    // The values come from the boxes as shown, not re-read from the file. Time is not passed to
    // the sheet.
    particulars.code = m_code->text();
    particulars.firstName = m_firstName->text();
    particulars.familyName = m_lastName->text();
    particulars.age = m_age->text();
    particulars.maritalStatus = m_marital->text();
    particulars.sex = m_sex->text();
    particulars.education = m_education->text();
    particulars.group = m_group->text();
    particulars.date = m_date->text();
    QStringList scores;
    for (QLineEdit *score : std::as_const(m_scoreBoxes))
        scores << score->text();
    // This window is passed as the sheet's returnTo, and the sheet shows it again when the sheet
    // closes.
    Frmp::open(this, particulars, scores);
}

void FrmkLID::printAllTestTakers() {
    // The re-read drops the chosen test-taker's filter; the next choice sets it again.
    if (!passed(this, m_testTakers->refresh(), notReadText()))
        return;
    // The clinic name comes from the hidden box bound to Adodc1 and replaces the one
    // ClinicFromMainWindow supplies.
    report::ClinicParticulars clinic = ClinicFromMainWindow();
    clinic.name = m_clinicName->text();
    ShowScoreList(clinic, *m_testTakers);
}

Status FrmkLID::storeEditedParticulars() {
    // With no current row or no edits there is nothing to store. This counts as success, so an
    // empty view never blocks choosing or closing.
    if (!m_particulars->hasCurrentRow() || !m_particulars->isModified())
        return Status::success();
    return m_particulars->update();
}

void FrmkLID::closeEvent(QCloseEvent *event) {
    // Closing would lose particulars typed but not saved: only the user may let them go.
    const Status kept = storeEditedParticulars();
    // A failed store keeps the window open unless the user confirms losing the edits; closed is
    // emitted only when the close is accepted.
    if (!kept && !ConfirmCloseWithoutStoring(this, particularsNotSaved(), kept.error())) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

} // namespace kelvane
