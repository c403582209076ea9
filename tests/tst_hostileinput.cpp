// Hostile input: every box a user can type into, in every window, given in turn each awkward
// value a user might type or paste. Each value is stored and read back exactly, or refused with
// a Persian message; no other row changes; a search for it finds exactly the rows that hold it;
// the printed list and the Word export carry it intact. One table of fields × values.
//
// Free-text boxes get the value pasted (select all, Ctrl+V), as text comes from elsewhere; the
// number boxes refuse paste, so there it is typed key by key, except a pasted line break.
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "backup/frmbackup.h"
#include "common/textnumber.h"
#include "controls.h"
#include "documents.h"
#include "pdftools.h"
#include "platform/desktop.h"
#include "programend.h"
#include "programfixture.h"
#include "report/reportpreview.h"
#include "scoring/frmklid.h"
#include "scoring/frmp.h"
#include "scripteddialogs.h"
#include "testing/frmcode.h"
#include "testing/frmpas2.h"
#include "testing/frmtest.h"
#include "userinput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace kelvane;

// Declared early because the Drive type below is a pointer to a member of this class.
class TestHostileInput;

namespace {

// Shown by number boxes when a non-digit is typed; each number-box drive checks, through
// timedTexts, whether it appeared.
const QString NumbersOnly = QStringLiteral("شما بايد عدد وارد كنيد");

// The values, each with the name its rows carry.
const QList<QPair<QString, QString>> &values() {
    // Built once on first use. The 2000-character text repeats the words until at least 2000
    // characters are reached, is cut to 1999, and then gets one more letter. That makes it exactly
    // 2000 long and ending on a letter.
    static const QList<QPair<QString, QString>> list = [] {
        QString long2000;
        const QString words = QStringLiteral("آزمون هوش چندگانه کلوانه ");
        while (long2000.size() < 2000)
            long2000 += words;
        long2000.truncate(1999);
        long2000 += QStringLiteral("ه");
        return QList<QPair<QString, QString>>{
            {QStringLiteral("apostrophe"), QStringLiteral("O'Brien")},
            {QStringLiteral("double quote"), QStringLiteral("\"مريم\" \"")},
            {QStringLiteral("backslash"), QStringLiteral("C:\\new\\x\\")},
            {QStringLiteral("percent and underscore"), QStringLiteral("100%_a")},
            {QStringLiteral("2000 characters"), long2000},
            {QStringLiteral("emoji"),
             QStringLiteral("مريم \U0001F600\U0001F469\u200D\u2695\uFE0F")},
            {QStringLiteral("bidi marks"), QStringLiteral("\u200Fنام\u200E-abc\u200F")},
            {QStringLiteral("line break"), QStringLiteral("سطر اول\nسطر دوم")},
            {QStringLiteral("blanks around"), QStringLiteral("  مريم  ")},
            {QStringLiteral("Persian and Arabic-Indic digits"), QStringLiteral("۱۲۳٤٥٦")},
            {QStringLiteral("SQL fragment"), QStringLiteral("x' OR '1'='1")},
        };
    }();
    // Returned by reference to the same list for every row of the table.
    return list;
}

// Declared ahead of its definition because Drive names it in its parameter list.
struct Field;
// Enters the value into the field's box the way its window is used, then checks the outcome.
using Drive = void (TestHostileInput::*)(const Field &, const QString &);

// One box in one window: how it is driven, where its value lands and which read-backs apply to it.
struct Field {
    const char *window;
    const char *control;
    // The drive opens the window, enters the value and checks the outcome itself;
    // everyFieldTakesEveryValue only dispatches to it.
    Drive drive;
    const char *column;  // where it is stored or what it searches
    int digits = 0;      // a number box: the most digits it takes (0: free text)
    bool listed = false; // printed in the score list
    // The Word export writes its particulars line as one text, whichever box a value came
    // from: it is read back for the code (typed at registration) and the first name (edited in
    // the scoring window), as each export waits half a second for its capture.
    bool exported = false;
};

// Used as the digit count for number boxes that keep their own range, so enter types into them and
// no digit cap applies.
constexpr int Unlimited = 1000;

// The two test-takers every row starts with; their rows must come through untouched.
struct Person {
    QString code, first, last, group, age, sex, marital, education, date, time, answer;
};
// Both get 80 identical answers in the template, so any change to their Answer rows shows up in
// changedRows.
const Person Bystanders[] = {
    {"1", "مريم", "احمدي", "C", "27", "زن", "مجرد", "ليسانس", "1402/01/05", "10:15:00", "3"},
    {"2", "علي", "کريمي", "D", "41", "مرد", "متأهل", "ديپلم", "1402/02/09", "11:40:00", "4"},
};

// The characters of a text, a surrogate pair as one.
QStringList charactersOf(const QString &text) {
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        characters << text.mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
    }
    return characters;
}

// The digits 0 … highest among the characters typed (Persian and Arabic-Indic ones as ASCII),
// and whether any other character was typed.
struct Typed {
    QString digits;
    bool refused = false;
};
// A surrogate pair is two units long and never counts as a digit, so it sets refused. With "x' OR
// '1'='1" the result is digits "11" with refused set. highest is lowered to 5 for the answer
// boxes, which take only 0 to 5.
Typed typedDigits(const QString &value, int highest = 9) {
    Typed typed;
    for (const QString &character : charactersOf(value)) {
        const int digit = character.size() == 1 ? digitValue(character.at(0)) : -1;
        if (digit >= 0 && digit <= highest)
            typed.digits += QString::number(digit);
        else
            typed.refused = true;
    }
    return typed;
}

// A box that keeps its number within lowest … highest: what it shows after each digit.
QString keptWithin(const QString &digits, const QString &before, qint64 lowest, qint64 highest) {
    if (digits.isEmpty())
        return before;
    QString shown;
    for (const QChar digit : digits)
        shown = QString::number(std::clamp(leadingWholeNumber(shown + digit), lowest, highest));
    return shown;
}

// Must match the export's labels and spacing exactly, since callers check that the exported text
// contains this line. It is filled from the stored columns, not from the typed value.
QString particularsLine(const QMap<QString, QString> &p) {
    const QString separator = QStringLiteral(" -  ");
    return QStringLiteral("كدآزمودني:") + p["Code"] + separator + QStringLiteral("نام: ") +
           p["FName"] + separator + QStringLiteral("نام خانوادگي:  ") + p["LName"] + separator +
           QStringLiteral("جنس:  ") + p["Jens"] + separator + QStringLiteral("سن:  ") + p["Sen"] +
           separator + QStringLiteral("وضعيت تاهل:   ") + p["Taahol"] + separator +
           QStringLiteral("تحصيلات:  ") + p["Tahsil"];
}

template <typename T = QWidget> T *control(QWidget *window, const QString &name) {
    return childOf<T>(window, name);
}
// Any button kind is found by object name; childOf is expected to fail the test when the name is
// absent.
void click(QWidget *window, const char *name) {
    childOf<QAbstractButton>(window, QString::fromLatin1(name))->click();
}

void flushDeletes() {
    // Windows closed with deleteLater are destroyed now, so the next lookup cannot find a closed
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether the file system takes the name as one file name.
bool nameFits(const QString &name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name.toUtf8().size() <= 255;
}

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyFieldTakesEveryValue_data();
    void everyFieldTakesEveryValue();

private:
    // Every box a user types into, each with the way its window is driven.
    static const Field Fields[];

    using Snapshot = QMap<QString, QString>;
    // Every row of the four tables, by table and stored order, read afresh.
    Snapshot snapshot();
    // Rows that changed, appeared or vanished since the snapshot, as "table#order".
    QStringList changedRows(const Snapshot &before);
    // Builds the same "table#RowOrder" key that snapshot uses. The row must still exist when this
    // is called, so callers take the key before deleting.
    QString rowKey(const QString &table, const QString &code);
    QString stored(const QString &column, const QString &code);
    // The first grid column holds the codes, in the order the grid shows them.
    QStringList gridCodes(FrmCode *directory);
    // The score list in the preview just shown, saved as CSV and PDF through the save dialog;
    // the CSV's rows, none when the PDF does not read back whole.
    QList<QStringList> savedList();
    // The particulars line of the Word export made from the profile sheet of the chosen
    // test-taker (the scoring window's boxes).
    QString exportedLine(FrmkLID *scoring);
    QMap<QString, QString> particularsOf(const QString &code);
    // The row's value entered into a box as a user enters it.
    void enter(QWidget *box, const QString &value, int digits);

    void registration(const Field &field, const QString &value);
    void testRunPrompt(const Field &field, const QString &value);
    void testRun(const Field &field, const QString &value);
    void testRunQuestion(const Field &field, const QString &value);
    void answerSheetCode(const Field &field, const QString &value);
    void answerBox(const Field &field, const QString &value);
    void scoringPrompt(const Field &field, const QString &value);
    void scoring(const Field &field, const QString &value);
    void directorySearch(const Field &field, const QString &value);
    void directoryDeletion(const Field &field, const QString &value);
    void clinic(const Field &field, const QString &value);
    void settingsNumber(const Field &field, const QString &value);
    void statement(const Field &field, const QString &value);
    void sources(const Field &field, const QString &value);
    void backupPath(const Field &field, const QString &value);
    void restorePath(const Field &field, const QString &value);

    // A test-taker whose code (or searched field) holds exactly the value, and others that hold
    // something close to it, which no search for the value may find.
    void addTarget(const QString &column, const QString &value);
    FrmkLID *scoringWindowFor(const QString &code);

    // HOME points here for the whole run, so the save dialogs' files and the Documents folder stay
    // inside it.
    QTemporaryDir m_home;
    // Made once in initTestCase; each row starts from copies of its two database files.
    std::unique_ptr<ProgramFixture> m_template;
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // URLs the program asked the desktop to open, used to catch the Word export's file.
    QList<QUrl> m_opened;
    Snapshot m_before;
    // Codes of the rows that hold exactly the value; set by addTarget, empty for drives that use
    // the bystanders.
    QStringList m_targetCodes;
};

// Crossed with every entry of values(), so the data function makes one row per field and value.
const Field TestHostileInput::Fields[] = {
    {"Frm1", "Text11", &TestHostileInput::registration, "Code", 0, true, true},
    {"Frm1", "Text6", &TestHostileInput::registration, "FName", 0, false, false},
    {"Frm1", "Text4", &TestHostileInput::registration, "LName", 0, false, false},
    {"Frm1", "Text5", &TestHostileInput::registration, "Sen", 2, false, false},
    {"Frm1", "Text7", &TestHostileInput::registration, "Tahsil", 0, false, false},
    {"Frm1", "Text8", &TestHostileInput::registration, "Date", 0, false, false},
    {"FrmTest", "code prompt", &TestHostileInput::testRunPrompt, "Code", 0, false, false},
    {"FrmTest", "Text3", &TestHostileInput::testRun, "FName", 0, false, false},
    {"FrmTest", "Text4", &TestHostileInput::testRun, "LName", 0, false, false},
    {"FrmTest", "Text10", &TestHostileInput::testRun, "Jens", 0, true, false},
    {"FrmTest", "Text5", &TestHostileInput::testRun, "Sen", 3, false, false},
    {"FrmTest", "Text11", &TestHostileInput::testRun, "Taahol", 0, true, false},
    {"FrmTest", "Text7", &TestHostileInput::testRun, "Tahsil", 0, false, false},
    {"FrmTest", "Text8", &TestHostileInput::testRun, "Date", 0, false, false},
    {"FrmTest", "Text9", &TestHostileInput::testRun, "Time", 0, false, false},
    {"FrmTest", "Text6", &TestHostileInput::testRunQuestion, nullptr, Unlimited, false, false},
    {"Frmpas2", "Text4", &TestHostileInput::answerSheetCode, "Code", 0, false, false},
    {"Frmpas2", "Txt1(1)", &TestHostileInput::answerBox, nullptr, Unlimited, false, false},
    {"FrmkLID", "code prompt", &TestHostileInput::scoringPrompt, "Code", 0, false, false},
    {"FrmkLID", "Text3(3)", &TestHostileInput::scoring, "FName", 0, false, true},
    {"FrmkLID", "Text12", &TestHostileInput::scoring, "LName", 0, false, false},
    {"FrmkLID", "Text10", &TestHostileInput::scoring, "Jens", 0, true, false},
    {"FrmkLID", "Text6", &TestHostileInput::scoring, "Sen", 3, false, false},
    {"FrmkLID", "Text11", &TestHostileInput::scoring, "Taahol", 0, true, false},
    {"FrmkLID", "Text7", &TestHostileInput::scoring, "Tahsil", 0, false, false},
    {"FrmkLID", "Text8", &TestHostileInput::scoring, "Date", 0, false, false},
    {"FrmkLID", "Text9", &TestHostileInput::scoring, "Time", 0, false, false},
    {"FrmCode", "DataCombo6", &TestHostileInput::directorySearch, "FName", 0, false, false},
    {"FrmCode", "DataCombo1", &TestHostileInput::directorySearch, "LName", 0, false, false},
    {"FrmCode", "Combo3", &TestHostileInput::directorySearch, "Group", 0, true, false},
    {"FrmCode", "Text5", &TestHostileInput::directoryDeletion, "Code", 0, false, false},
    {"Frm1", "Text31", &TestHostileInput::clinic, "Name", 0, false, false},
    {"Frm1", "Text30", &TestHostileInput::clinic, "Adress", 0, false, false},
    {"Frm1", "Text24", &TestHostileInput::clinic, "T1", 0, false, false},
    {"Frm1", "Text29", &TestHostileInput::clinic, "T2", 0, false, false},
    {"Frm1", "Text2", &TestHostileInput::clinic, "T3", 0, false, false},
    {"Frm1", "Text14", &TestHostileInput::clinic, "T4", 0, false, false},
    {"Frm1", "Text27", &TestHostileInput::clinic, "T5", 0, false, false},
    {"Frm1", "Text28", &TestHostileInput::clinic, "T6", 0, false, false},
    {"Frm1", "Text21", &TestHostileInput::settingsNumber, nullptr, Unlimited, false, false},
    {"Frm1", "Text22", &TestHostileInput::statement, "QU", 0, false, false},
    {"Frm1", "Txtthema", &TestHostileInput::settingsNumber, nullptr, Unlimited, false, false},
    {"Frm1", "Text19", &TestHostileInput::sources, nullptr, 0, false, false},
    {"Frmbackup", "Text1", &TestHostileInput::backupPath, nullptr, 0, false, false},
    {"Frmbackup", "Text2", &TestHostileInput::restorePath, nullptr, 0, false, false},
};

// Test mode and a temporary HOME keep the standard locations away from the user's own folders.
void TestHostileInput::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("Documents"))));

    m_template = std::make_unique<ProgramFixture>();
    // The bystanders are inserted inside one transaction, and the clinic row then gets non-empty
    // name, address and T6 values.
    m_template->exec(QStringLiteral("BEGIN"));
    for (const Person &p : Bystanders) {
        m_template->addTestTaker(p.code, {{"FName", p.first},
                                          {"LName", p.last},
                                          {"Group", p.group},
                                          {"Sen", p.age},
                                          {"Jens", p.sex},
                                          {"Taahol", p.marital},
                                          {"Tahsil", p.education},
                                          {"Date", p.date},
                                          {"Time", p.time}});
        m_template->addAnswers(p.code, QStringList(80, p.answer));
    }
    m_template->exec(QStringLiteral("COMMIT"));
    m_template->exec(
        QStringLiteral("UPDATE Theme SET Name = ?, Adress = ?, T6 = ?"),
        {QStringLiteral("کلينيک آرامش"), QStringLiteral("تهران"), QStringLiteral("021-5550")},
        true);
    m_template->reconnect();
}

void TestHostileInput::init() {
    // Each row starts from copies of the same two files: made once, they need no syncing here.
    m_fixture = std::make_unique<ProgramFixture>(false);
    for (const QString &file : {m_template->mainDatabase(), m_template->settingsDatabase()})
        QVERIFY(QFile::copy(file, QDir(m_fixture->path()).filePath(QFileInfo(file).fileName())));
    // Back is where backupPath expects backups written from a bare name, and where restorePath
    // places its source.
    QVERIFY(QDir().mkpath(m_fixture->path() + QStringLiteral("/Back")));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_opened.clear();
    m_targetCodes.clear();
    // The handler only records URLs instead of opening them, and the preview is given no printers.
    Desktop::setUrlHandler([this](const QUrl &url) { m_opened << url; });
    ReportPreview::setPrinterList([] { return QStringList(); });
}

void TestHostileInput::cleanup() {
    // Windows are removed and FrmTest unloaded before the fixture goes, so nothing is left holding
    // its database files when they are deleted.
    deleteAllWindows();
    FrmTest::unload();
    flushDeletes();
    Desktop::setUrlHandler(nullptr);
    ReportPreview::setPrinterList(nullptr);
    m_dialogs.reset();
    m_fixture.reset();
}

// Reads both database files through their own connection, independent of the program's connection.
// The block ends the QSqlDatabase handle before removeDatabase is called. Values are joined with
// character 30 so commas or quotes inside a value cannot blur column boundaries, and NULL is
// written as "<null>" so it differs from an empty string.
TestHostileInput::Snapshot TestHostileInput::snapshot() {
    Snapshot rows;
    const QString files[] = {m_fixture->mainDatabase(), m_fixture->settingsDatabase()};
    for (const QString &file : files) {
        const QString name = QStringLiteral("hostile-snapshot");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            if (!db.open())
                qFatal("cannot open %s", qPrintable(file));
            for (const QString &table : db.tables()) {
                QSqlQuery query(db);
                if (!query.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
                    qFatal("cannot read %s", qPrintable(table));
                const int order = query.record().indexOf(QStringLiteral("RowOrder"));
                while (query.next()) {
                    QStringList values;
                    for (int i = 0; i < query.record().count(); ++i)
                        values << (query.isNull(i) ? QStringLiteral("<null>")
                                                   : query.value(i).toString());
                    rows.insert(table + QLatin1Char('#') + query.value(order).toString(),
                                values.join(QChar(30)));
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    return rows;
}

// A row counts as changed if its text differs, it vanished or it is new. The sort lets callers
// compare against lists written in sorted order, such as Answer before IDE.
QStringList TestHostileInput::changedRows(const Snapshot &before) {
    const Snapshot after = snapshot();
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // The contains test catches a vanished row whose stored text was empty, which value()
        // alone would miss.
        if (after.value(it.key()) != it.value() || !after.contains(it.key()))
            changed << it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed << it.key();
    }
    changed.sort();
    return changed;
}

QString TestHostileInput::rowKey(const QString &table, const QString &code) {
    return table + QLatin1Char('#') +
           m_fixture->value(QStringLiteral("SELECT RowOrder FROM \"%1\" WHERE Code = ?").arg(table),
                            {code});
}

QString TestHostileInput::stored(const QString &column, const QString &code) {
    return m_fixture->value(QStringLiteral("SELECT \"%1\" FROM IDE WHERE Code = ?").arg(column),
                            {code});
}

QMap<QString, QString> TestHostileInput::particularsOf(const QString &code) {
    QMap<QString, QString> particulars;
    for (const char *column : {"Code", "FName", "LName", "Jens", "Sen", "Taahol", "Tahsil"})
        particulars[QString::fromLatin1(column)] = stored(QString::fromLatin1(column), code);
    return particulars;
}

QStringList TestHostileInput::gridCodes(FrmCode *directory) {
    QAbstractItemModel *model =
        control<QTableView>(directory, QStringLiteral("DataGrid1"))->model();
    QStringList codes;
    for (int row = 0; row < model->rowCount(); ++row)
        codes << model->index(row, 0).data().toString();
    return codes;
}

// pushFile queues the path the save dialog will return, first for the CSV and then for the PDF. A
// printed list that is empty or holds a replacement character returns no rows, so the caller's row
// count fails. The preview is closed only on success.
QList<QStringList> TestHostileInput::savedList() {
    ReportPreview *preview = shownWindow<ReportPreview>();
    if (!preview)
        return {};
    const QString csv = m_home.filePath(QStringLiteral("list.csv"));
    QFile::remove(csv);
    m_dialogs->pushFile(csv);
    click(preview, "csvButton");
    // Printed, a value too long for its column is cut short: never inside a character.
    const QString pdf = m_home.filePath(QStringLiteral("list.pdf"));
    QFile::remove(pdf);
    m_dialogs->pushFile(pdf);
    click(preview, "pdfButton");
    const QString printed = pdftools::text(pdf);
    if (printed.isEmpty() || printed.contains(QChar::ReplacementCharacter)) {
        qWarning("the printed list is unreadable or holds a broken character: %s",
                 qPrintable(printed));
        return {};
    }
    preview->close();
    flushDeletes();
    return documents::csvRows(csv);
}

// Opens the profile sheet and exports it, then waits up to 5 s for the URL handler to receive the
// document. The file is removed after its text is read. Any failure returns an empty string, so
// the caller's contains check fails.
QString TestHostileInput::exportedLine(FrmkLID *scoring) {
    click(scoring, "Cmdprof");
    Frmp *sheet = Frmp::loaded();
    if (!sheet)
        return QString();
    m_opened.clear();
    click(sheet, "Command1");
    if (!QTest::qWaitFor([this] { return !m_opened.isEmpty(); }, 5000))
        return QString();
    const QString docx = m_opened.first().toLocalFile();
    const QString text = documents::docxText(docx);
    QFile::remove(docx);
    click(sheet, "cmdexit");
    flushDeletes();
    return text;
}

// Example: for O'Brien in FName, near holds O'Brie, "O'Brien ", " O'Brien" and O'BRIEN; trimmed is
// dropped because it equals the value. That gives five rows, codes 90 to 94, with the target at
// 90. Only the target's answers are "2"; the near rows' answers are "1".
void TestHostileInput::addTarget(const QString &column, const QString &value) {
    // The target, then rows holding what a careless search would also take.
    QStringList near{value.trimmed(), value.chopped(1), value + QLatin1Char(' '),
                     QLatin1Char(' ') + value, value.toUpper()};
    near.removeAll(value);
    near.removeAll(QString());
    near.removeDuplicates();
    const bool byCode = column == QLatin1String("Code");
    m_fixture->exec(QStringLiteral("BEGIN"));
    // The loop runs one past near.size() because index 0 is the target itself.
    for (int i = 0; i <= near.size(); ++i) {
        const QString held = i == 0 ? value : near.at(i - 1);
        const QString code = byCode ? held : QString::number(90 + i);
        QMap<QString, QString> fields{
            {"FName", QStringLiteral("هدف")}, {"LName", QStringLiteral("آزمون")},
            {"Group", QStringLiteral("G")},   {"Sen", QStringLiteral("33")},
            {"Jens", QStringLiteral("زن")},   {"Taahol", QStringLiteral("مجرد")}};
        if (!byCode)
            fields[column] = held;
        m_fixture->addTestTaker(code, fields);
        m_fixture->addAnswers(code,
                              QStringList(80, i == 0 ? QStringLiteral("2") : QStringLiteral("1")));
        if (i == 0)
            m_targetCodes << code;
    }
    m_fixture->exec(QStringLiteral("COMMIT"));
}

// Opened from a freshly shown main window; the queued input answers the code prompt. Returns null
// unless the window reports a chosen test-taker, so callers can QVERIFY the result.
FrmkLID *TestHostileInput::scoringWindowFor(const QString &code) {
    Frm1 *main = MainWindowHost::show();
    click(main, "Command3");
    flushDeletes();
    FrmkLID *scoring = shownWindow<FrmkLID>();
    if (!scoring)
        return nullptr;
    m_dialogs->pushInput(code);
    click(scoring, "Command1");
    return scoring->isChosen() ? scoring : nullptr;
}

void TestHostileInput::enter(QWidget *box, const QString &value, int digits) {
    // A number box refuses paste: its value is typed, but a line break can only be pasted.
    if (digits == 0 || value.contains(QLatin1Char('\n')))
        userinput::paste(box, value);
    else
        userinput::typeText(box, value);
}

void TestHostileInput::everyFieldTakesEveryValue_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    for (int f = 0; f < int(std::size(Fields)); ++f) {
        for (const auto &[name, text] : values()) {
            const QString tag = QStringLiteral("%1 %2, %3")
                                    .arg(QString::fromLatin1(Fields[f].window),
                                         QString::fromLatin1(Fields[f].control), name);
            // The tag names the window, the control and the value so each failure points to one
            // pairing.
            QTest::newRow(qPrintable(tag)) << f << text;
        }
    }
}

void TestHostileInput::everyFieldTakesEveryValue() {
    QFETCH(int, field);
    QFETCH(QString, value);
    (this->*Fields[field].drive)(Fields[field], value);
}

// ---- Registration ------------------------------------------------------------------------------

void TestHostileInput::registration(const Field &field, const QString &value) {
    // Taken before the main window opens, so everything the registration writes counts as a
    // change.
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    click(main, "Command1");
    const QString name = QString::fromLatin1(field.control);
    const QPair<QString, QString> typical[] = {{"Text11", "50"},
                                               {"Text6", QStringLiteral("سارا")},
                                               {"Text4", QStringLiteral("کريمي")},
                                               {"Text7", QStringLiteral("ديپلم")}};
    // Every other required box gets an ordinary value so that only the box under test holds the
    // hostile one; the age is typed because its box refuses paste.
    for (const auto &[box, text] : typical) {
        if (box != name)
            userinput::paste(control(main, box), text);
    }
    if (name != QLatin1String("Text5"))
        userinput::typeText(control(main, QStringLiteral("Text5")), QStringLiteral("31"));
    control<QComboBox>(main, QStringLiteral("Combo1"))->setCurrentIndex(2);
    control<QComboBox>(main, QStringLiteral("Combo2"))->setCurrentIndex(1);
    control<QComboBox>(main, QStringLiteral("Combo3"))->setCurrentIndex(4);
    enter(control(main, name), value, field.digits);
    click(main, "Command8");

    // The code's digits count as ASCII digits and blanks around it are dropped; the age keeps
    // the digits typed, as many as the box takes; every other box keeps the value as it is.
    const Typed typed = typedDigits(value);
    QString expected = value;
    if (field.digits > 0)
        expected = typed.digits.left(field.digits);
    else if (name == QLatin1String("Text11"))
        expected = asciiDigits(value).trimmed();
    const QString code = name == QLatin1String("Text11") ? expected : QStringLiteral("50");
    // The numbers-only message is expected only for a number box that received a non-digit.
    QCOMPARE(m_dialogs->timedTexts().contains(NumbersOnly), field.digits > 0 && typed.refused);
    if (expected.isEmpty()) {
        // An age without a digit: nothing is stored; what was typed stays for the next try.
        QCOMPARE(m_dialogs->timedTexts().last(), QStringLiteral("سن آزمودني را وارد کنيد"));
        QVERIFY(control(main, QStringLiteral("Frame10"))->isVisible());
        QCOMPARE(control<QLineEdit>(main, QStringLiteral("Text6"))->text(), QStringLiteral("سارا"));
        QCOMPARE(changedRows(m_before), QStringList());
        return;
    }
    // Free-text boxes accept every value without any message.
    if (field.digits == 0)
        QVERIFY(m_dialogs->entries().isEmpty());
    QVERIFY(!control(main, QStringLiteral("Frame10"))->isVisible());
    // Exactly two rows are added, the Answer and IDE rows of the new code, listed in the sorted
    // order changedRows returns.
    QStringList added{rowKey(QStringLiteral("Answer"), code), rowKey(QStringLiteral("IDE"), code)};
    QCOMPARE(changedRows(m_before), added);
    QCOMPARE(stored(QString::fromLatin1(field.column), code), expected);
    QCOMPARE(m_fixture->answers(code), QStringList(80, QString()));

    // Read back where the particulars are shown next: the scoring window.
    FrmkLID *scoring = scoringWindowFor(code);
    QVERIFY(scoring);
    // Each registration box paired with the box in the scoring window that shows the same column.
    const QHash<QString, QString> shownIn{{"Text11", "Text15"}, {"Text6", "Text3(3)"},
                                          {"Text4", "Text12"},  {"Text5", "Text6"},
                                          {"Text7", "Text7"},   {"Text8", "Text8"}};
    QCOMPARE(control<QLineEdit>(scoring, shownIn.value(name))->text(), expected);
    if (field.exported)
        QVERIFY(exportedLine(scoring).contains(particularsLine(particularsOf(code))));
    // The list has a header, the two bystanders and the new test-taker last, with the code in its
    // second column.
    if (field.listed) {
        click(scoring, "Command3");
        const QList<QStringList> rows = savedList();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(3).value(1), code);
    }
}

// ---- Test run ----------------------------------------------------------------------------------

void TestHostileInput::testRunPrompt(const Field &, const QString &value) {
    // The target's code is the ASCII-digit form of the value, while the prompt receives the raw
    // value, so the lookup must map the latter onto the former.
    addTarget(QStringLiteral("Code"), asciiDigits(value));
    const QString target = m_targetCodes.first();
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    m_dialogs->pushInput(value);
    click(main, "Command2");
    FrmTest *run = shownWindow<FrmTest>();
    QVERIFY(run);
    // Text1 holding the target code and Text3 the first name addTarget gave show that the target,
    // not a near row, was opened.
    QCOMPARE(control<QLineEdit>(run, QStringLiteral("Text1"))->text(), target);
    QCOMPARE(control<QLineEdit>(run, QStringLiteral("Text3"))->text(), QStringLiteral("هدف"));
    // The answer chosen goes to that test-taker alone.
    click(run, "Command1");
    userinput::typeIntoFocus(run, QStringLiteral("5"));
    click(run, "Command5");
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral(" Plese Insert Code ")});
    // Only the target's Answer row changes, so none of the near rows took the answer.
    QCOMPARE(changedRows(m_before), QStringList{rowKey(QStringLiteral("Answer"), target)});
    QCOMPARE(m_fixture->answers(target).value(0), QStringLiteral("5"));
}

void TestHostileInput::testRun(const Field &field, const QString &value) {
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    m_dialogs->pushInput(QStringLiteral("1"));
    click(main, "Command2");
    FrmTest *run = shownWindow<FrmTest>();
    QVERIFY(run);
    click(run, "Command1");
    const QString name = QString::fromLatin1(field.control);
    auto *box = control<QLineEdit>(run, name);
    // A number box refuses paste and holds the stored age, so it is emptied key by key before the
    // digits are typed.
    if (field.digits > 0)
        userinput::clearByKeys(box);
    enter(box, value, field.digits);
    click(run, "Command5");
    QVERIFY(!run->isVisible());

    const Typed typed = typedDigits(value);
    const QString expected = field.digits > 0 ? typed.digits.left(field.digits) : value;
    QCOMPARE(m_dialogs->timedTexts().contains(NumbersOnly), field.digits > 0 && typed.refused);
    // Only bystander 1's IDE row changes, whichever box was edited.
    QCOMPARE(changedRows(m_before),
             QStringList{rowKey(QStringLiteral("IDE"), QStringLiteral("1"))});
    QCOMPARE(stored(QString::fromLatin1(field.column), QStringLiteral("1")), expected);

    // Read back in the next run.
    m_dialogs->pushInput(QStringLiteral("1"));
    click(main, "Command2");
    QVERIFY(run->isVisible());
    QCOMPARE(box->text(), expected);
    click(run, "Command5");
    // The list holds the header and the two bystanders. Row 1 is bystander 1, with Jens in column
    // 4 and Taahol in column 5.
    if (field.listed) {
        FrmkLID *scoring = scoringWindowFor(QStringLiteral("1"));
        QVERIFY(scoring);
        click(scoring, "Command3");
        const QList<QStringList> rows = savedList();
        QCOMPARE(rows.size(), 3);
        const int column = QString::fromLatin1(field.column) == QLatin1String("Jens") ? 4 : 5;
        QCOMPARE(rows.at(1).value(column), expected);
    }
}

void TestHostileInput::testRunQuestion(const Field &, const QString &value) {
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    m_dialogs->pushInput(QStringLiteral("1"));
    click(main, "Command2");
    FrmTest *run = shownWindow<FrmTest>();
    QVERIFY(run);
    click(run, "Command1");
    auto *box = control<QLineEdit>(run, QStringLiteral("Text6"));
    box->selectAll();
    enter(box, value, Unlimited);

    // Each digit shows the question it names at once; past 80, "پايان" and question 80.
    const Typed typed = typedDigits(value);
    QString number = QStringLiteral("1");
    int question = 1;
    bool end = false;
    QString building;
    for (const QChar digit : typed.digits) {
        building += digit;
        const qint64 n = leadingWholeNumber(building);
        if (n == 0)
            continue;
        end = end || n > 80;
        building = QString::number(std::min<qint64>(n, 80));
        question = int(std::min<qint64>(n, 80));
    }
    if (!typed.digits.isEmpty())
        number = building;
    QCOMPARE(box->text(), number);
    QCOMPARE(control<QLabel>(run, QStringLiteral("SkinLbl5"))->text(),
             m_fixture->value(QStringLiteral("SELECT QU FROM QUS WHERE ID = ?"),
                              {QString::number(question)}));
    QCOMPARE(m_dialogs->timedTexts().contains(NumbersOnly), typed.refused);
    QCOMPARE(m_dialogs->timedTexts().contains(QStringLiteral("پايان")), end);
    click(run, "Command5");
    // Moving between questions writes nothing.
    QCOMPARE(changedRows(m_before), QStringList());
}

// ---- Answer sheet ------------------------------------------------------------------------------

void TestHostileInput::answerSheetCode(const Field &, const QString &value) {
    addTarget(QStringLiteral("Code"), asciiDigits(value));
    const QString target = m_targetCodes.first();
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    click(main, "CmdPasokh");
    // The answer sheet is looked up as a child of the main window rather than as a separate
    // top-level window.
    auto *sheet = main->findChild<Frmpas2 *>();
    QVERIFY(sheet);
    userinput::paste(control(sheet, QStringLiteral("Text4")), value);
    click(sheet, "Command3");
    QVERIFY(control(sheet, QStringLiteral("Frame1"))->isVisible());
    // Text10 shows the target's first and last names as addTarget set them.
    QCOMPARE(control<QLineEdit>(sheet, QStringLiteral("Text10"))->text(),
             QStringLiteral("هدف آزمون"));
    // A digit typed goes into that test-taker's row alone.
    QTest::mouseClick(control(sheet, QStringLiteral("Txt1(1)")), Qt::LeftButton);
    userinput::typeIntoFocus(sheet, QStringLiteral("5"));
    QVERIFY(m_dialogs->entries().isEmpty());
    QCOMPARE(changedRows(m_before), QStringList{rowKey(QStringLiteral("Answer"), target)});
    QCOMPARE(m_fixture->answers(target).value(0), QStringLiteral("5"));
    click(sheet, "Command2");
}

void TestHostileInput::answerBox(const Field &, const QString &value) {
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    click(main, "CmdPasokh");
    auto *sheet = main->findChild<Frmpas2 *>();
    QVERIFY(sheet);
    // Choosing code 1 by typing and Enter opens bystander 1, whose 80 answers are all "3".
    userinput::typeText(control(sheet, QStringLiteral("Text4")), QStringLiteral("1\n"));
    auto *first = control<QLineEdit>(sheet, QStringLiteral("Txt1(1)"));
    QTest::mouseClick(first, Qt::LeftButton);
    if (value.contains(QLatin1Char('\n')))
        userinput::paste(first, value);
    else
        userinput::typeIntoFocus(sheet, value);

    // 0 to 5 enter, each into the box that has the focus, which then moves on; 0 empties the
    // answer. Anything else only beeps.
    const Typed typed = typedDigits(value, 5);
    QStringList expected(80, QStringLiteral("3"));
    for (int i = 0; i < typed.digits.size(); ++i)
        expected[i] = typed.digits.at(i) == QLatin1Char('0') ? QString("") : typed.digits.mid(i, 1);
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), expected);
    QVERIFY(m_dialogs->entries().isEmpty());
    // When no digit was accepted, nothing may be written, not even an unchanged row.
    QCOMPARE(changedRows(m_before),
             expected == QStringList(80, QStringLiteral("3"))
                 ? QStringList()
                 : QStringList{rowKey(QStringLiteral("Answer"), QStringLiteral("1"))});
    click(sheet, "Command2");
}

// ---- Scoring -----------------------------------------------------------------------------------

void TestHostileInput::scoringPrompt(const Field &, const QString &value) {
    // Raw value in the prompt, target stored under its ASCII-digit code.
    addTarget(QStringLiteral("Code"), asciiDigits(value));
    const QString target = m_targetCodes.first();
    m_before = snapshot();
    FrmkLID *scoring = scoringWindowFor(value);
    QVERIFY(scoring);
    QCOMPARE(control<QLineEdit>(scoring, QStringLiteral("Text15"))->text(), target);
    QCOMPARE(control<QLineEdit>(scoring, QStringLiteral("Text3(3)"))->text(),
             QStringLiteral("هدف"));
    QCOMPARE(m_dialogs->texts(),
             QStringList({QStringLiteral(" Enter Number "),
                          QStringLiteral("اطلاعات با موفقيت محاسبه و ذخيره شد")}));
    // Only the target's IDE row changes, so the near rows were neither chosen nor scored.
    QCOMPARE(changedRows(m_before), QStringList{rowKey(QStringLiteral("IDE"), target)});
    QCOMPARE(stored(QStringLiteral("zabani"), target), QStringLiteral("20"));
}

void TestHostileInput::scoring(const Field &field, const QString &value) {
    m_before = snapshot();
    FrmkLID *scoring = scoringWindowFor(QStringLiteral("1"));
    QVERIFY(scoring);
    const QString name = QString::fromLatin1(field.control);
    auto *box = control<QLineEdit>(scoring, name);
    if (field.digits > 0)
        userinput::clearByKeys(box);
    enter(box, value, field.digits);
    const Typed typed = typedDigits(value);
    QCOMPARE(m_dialogs->timedTexts().contains(NumbersOnly), field.digits > 0 && typed.refused);
    // Cleared so the next comparison sees only the message of the save.
    m_dialogs->clear();
    click(scoring, "Cmdsave");
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("تغييرات ذخيره شد")});

    const QString expected = field.digits > 0 ? typed.digits.left(field.digits) : value;
    QCOMPARE(changedRows(m_before),
             QStringList{rowKey(QStringLiteral("IDE"), QStringLiteral("1"))});
    QCOMPARE(stored(QString::fromLatin1(field.column), QStringLiteral("1")), expected);

    // Read back in the scoring window opened anew.
    click(scoring, "Command4");
    flushDeletes();
    scoring = scoringWindowFor(QStringLiteral("1"));
    QVERIFY(scoring);
    QCOMPARE(control<QLineEdit>(scoring, name)->text(), expected);
    if (field.exported)
        QVERIFY(
            exportedLine(scoring).contains(particularsLine(particularsOf(QStringLiteral("1")))));
    if (field.listed) {
        click(scoring, "Command3");
        const QList<QStringList> rows = savedList();
        QCOMPARE(rows.size(), 3);
        const int column = QString::fromLatin1(field.column) == QLatin1String("Jens") ? 4 : 5;
        QCOMPARE(rows.at(1).value(column), expected);
    }
}

// ---- Directory ---------------------------------------------------------------------------------

void TestHostileInput::directorySearch(const Field &field, const QString &value) {
    // The target and its near rows hold the value in the searched column, so the grid listing only
    // the target shows the search matches exactly. Trailing blanks, case and the percent and
    // underscore in "100%_a" must not widen it.
    addTarget(QString::fromLatin1(field.column), value);
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    click(main, "Command4");
    FrmCode *directory = shownWindow<FrmCode>();
    QVERIFY(directory);
    auto *box = control<QComboBox>(directory, QString::fromLatin1(field.control));
    userinput::paste(box->lineEdit(), value);
    QCOMPARE(box->currentText(), value);
    QCOMPARE(gridCodes(directory), m_targetCodes);
    if (field.listed) {
        // The group's printed list: that row alone, its group as it is held.
        click(directory, "Command1");
        const QList<QStringList> rows = savedList();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).value(1), m_targetCodes.first());
        QCOMPARE(rows.at(1).value(2), value);
    }
    // Searching and printing write nothing.
    QCOMPARE(changedRows(m_before), QStringList());
}

void TestHostileInput::directoryDeletion(const Field &, const QString &value) {
    addTarget(QStringLiteral("Code"), asciiDigits(value));
    const QString target = m_targetCodes.first();
    m_before = snapshot();
    // The keys are taken while the rows still exist, since rowKey looks them up.
    const QStringList removed{rowKey(QStringLiteral("Answer"), target),
                              rowKey(QStringLiteral("IDE"), target)};
    Frm1 *main = MainWindowHost::show();
    click(main, "Command4");
    FrmCode *directory = shownWindow<FrmCode>();
    QVERIFY(directory);
    const QStringList listed = gridCodes(directory);
    userinput::paste(control(directory, QStringLiteral("Text5")), value);
    // Answers the confirmation with Yes, so the delete goes ahead and the success message follows.
    m_dialogs->pushReply(DialogService::Reply::Yes);
    click(directory, "Command2");
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟"),
                                              QStringLiteral("حذف با موفقيت انجام گرفت")}));
    QCOMPARE(changedRows(m_before), removed);
    QStringList remaining = listed;
    remaining.removeOne(target);
    // The grid keeps every other code, near rows included; only the target is gone.
    QCOMPARE(gridCodes(directory), remaining);
}

// ---- Settings ----------------------------------------------------------------------------------

void TestHostileInput::clinic(const Field &field, const QString &value) {
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    // Command9 and then Command67 open the clinic settings, and Command64 saves them and hides
    // Frame9.
    click(main, "Command9");
    click(main, "Command67");
    const QString name = QString::fromLatin1(field.control);
    userinput::paste(control(main, name), value);
    click(main, "Command64");
    QVERIFY(!control(main, QStringLiteral("Frame9"))->isVisible());
    QVERIFY(m_dialogs->entries().isEmpty());
    const QString column = QString::fromLatin1(field.column);
    // The settings hold a single Theme row, so the query needs no condition.
    QCOMPARE(changedRows(m_before),
             QStringList{QStringLiteral("Theme#") +
                         m_fixture->value(QStringLiteral("SELECT RowOrder FROM Theme"), {}, true)});
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT \"%1\" FROM Theme").arg(column), {}, true),
             value);
    // Read back when the main window loads anew.
    delete main;
    main = MainWindowHost::show();
    if (column == QLatin1String("Name"))
        QCOMPARE(control<QLabel>(main, QStringLiteral("SkinLabel1"))->text(), value);
    click(main, "Command9");
    click(main, "Command67");
    QCOMPARE(control<QLineEdit>(main, name)->text(), value);
}

void TestHostileInput::statement(const Field &, const QString &value) {
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    click(main, "Command9");
    click(main, "Cmndedit");
    userinput::paste(control(main, QStringLiteral("Text22")), value);
    click(main, "Command16");
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("تغييرات با موفقيت ذخيره شد")});
    QCOMPARE(changedRows(m_before),
             QStringList{QStringLiteral("QUS#") + m_fixture->value(QStringLiteral(
                                                      "SELECT RowOrder FROM QUS WHERE ID = '1'"))});
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT QU FROM QUS WHERE ID = '1'")), value);
    // Read back as the test run shows it.
    m_dialogs->pushInput(QStringLiteral("1"));
    click(main, "Command2");
    FrmTest *run = shownWindow<FrmTest>();
    QVERIFY(run);
    click(run, "Command1");
    // The test run shows question 1 first, so its label must show the saved statement unchanged.
    QCOMPARE(control<QLabel>(run, QStringLiteral("SkinLbl5"))->text(), value);
    click(run, "Command5");
}

// The main window's two number boxes that keep within a range: the question editor's (1 … 80,
// showing that statement) and the theme chooser's (1 … 48, kept in the skin list).
void TestHostileInput::settingsNumber(const Field &field, const QString &value) {
    const bool theme = QString::fromLatin1(field.control) == QLatin1String("Txtthema");
    // Skins are installed before the snapshot so their files and rows are not counted as changes.
    if (theme)
        m_fixture->installSkins();
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    click(main, "Command9");
    click(main, theme ? "Command68" : "Cmndedit");
    auto *box = control<QLineEdit>(main, QString::fromLatin1(field.control));
    // Kept because a value with no digits leaves the box as it was.
    const QString before = box->text();
    box->selectAll();
    enter(box, value, field.digits);
    const Typed typed = typedDigits(value);
    const QString number = keptWithin(typed.digits, before, 1, theme ? 48 : 80);
    QCOMPARE(box->text(), number);
    if (theme) {
        // The theme number lands in a file, not a table, written as ASCII digits followed by CR
        // LF.
        QCOMPARE(documents::fileBytes(m_fixture->path() + QStringLiteral("/skin/skin.txt")),
                 number.toLatin1() + "\r\n");
    } else {
        // The question editor shows the statement of whichever question the box now holds.
        QCOMPARE(control<QPlainTextEdit>(main, QStringLiteral("Text22"))->toPlainText(),
                 m_fixture->value(QStringLiteral("SELECT QU FROM QUS WHERE ID = ?"), {number}));
    }
    QCOMPARE(m_dialogs->timedTexts().contains(NumbersOnly), typed.refused);
    // Neither number box writes to the databases.
    QCOMPARE(changedRows(m_before), QStringList());
}

// The sources can be edited on screen; nothing of it is kept.
void TestHostileInput::sources(const Field &, const QString &value) {
    m_before = snapshot();
    Frm1 *main = MainWindowHost::show();
    click(main, "Command9");
    click(main, "Command11");
    auto *text = control<QPlainTextEdit>(main, QStringLiteral("Text19"));
    // The text shown before the edit; it must come back unchanged when the window reloads.
    const QString fixed = text->toPlainText();
    userinput::paste(text, value);
    QCOMPARE(text->toPlainText(), value);
    click(main, "Command13");
    QVERIFY(m_dialogs->entries().isEmpty());
    QCOMPARE(changedRows(m_before), QStringList());
    delete main;
    main = MainWindowHost::show();
    QCOMPARE(control<QPlainTextEdit>(main, QStringLiteral("Text19"))->toPlainText(), fixed);
}

// ---- Backup and restore ------------------------------------------------------------------------

void TestHostileInput::backupPath(const Field &, const QString &value) {
    m_before = snapshot();
    // Made with new and not deleted here; the closed spy counts whether the window closed itself
    // after a backup.
    auto *window = new Frmbackup;
    QSignalSpy closed(window, &Frmbackup::closed);
    window->show();
    userinput::paste(control(window, QStringLiteral("Text1")), value);
    QCOMPARE(control<QLineEdit>(window, QStringLiteral("Text1"))->text(), value);
    click(window, "VisualButtonEx2");

    // A name without a folder goes into Back; blanks around it are not part of it.
    const QString name = value.trimmed();
    const QString back = m_fixture->path() + QStringLiteral("/Back");
    if (nameFits(name)) {
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("نسخه پشتيبان تهيه گرديد")});
        QCOMPARE(QDir(back).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QFile copy(back + QLatin1Char('/') + name);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile database(m_fixture->mainDatabase());
        QVERIFY(database.open(QIODevice::ReadOnly));
        // The backup must equal the main database byte for byte.
        QCOMPARE(copy.readAll(), database.readAll());
        QCOMPARE(closed.count(), 1);
    } else {
        // The system refuses the name: said in Persian with the system's reason.
        QCOMPARE(m_dialogs->texts().size(), 1);
        const QString failed = QStringLiteral("اشکال در ايجاد نسخه پشتيباني\r\n");
        QVERIFY2(m_dialogs->texts().first().startsWith(failed),
                 qPrintable(m_dialogs->texts().first()));
        QVERIFY(m_dialogs->texts().first().size() > failed.size());
        QVERIFY(window->isVisible());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(QDir(back).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    QCOMPARE(changedRows(m_before), QStringList());
}

void TestHostileInput::restorePath(const Field &, const QString &value) {
    // A backup holding both test-takers, under the value's name; then one of them goes.
    const QString name = value.trimmed();
    const QString source = m_fixture->path() + QStringLiteral("/Back/") + name;
    m_fixture->reconnect();
    if (nameFits(name))
        QVERIFY(QFile::copy(m_fixture->mainDatabase(), source));
    // Keys for bystander 2 are taken before its rows are deleted; a successful restore must bring
    // back exactly these two rows.
    const QStringList lost{rowKey(QStringLiteral("Answer"), QStringLiteral("2")),
                           rowKey(QStringLiteral("IDE"), QStringLiteral("2"))};
    m_fixture->exec(QStringLiteral("DELETE FROM IDE WHERE Code = '2'"));
    m_fixture->exec(QStringLiteral("DELETE FROM Answer WHERE Code = '2'"));
    m_fixture->reconnect();
    m_before = snapshot();

    auto *window = new Frmbackup;
    QSignalSpy closed(window, &Frmbackup::closed);
    window->show();
    userinput::paste(control(window, QStringLiteral("Text2")), value);
    m_dialogs->pushReply(DialogService::Reply::Yes);
    click(window, "VisualButtonEx3");
    const QString question = QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي کنيد؟");
    // On success bystander 2 returns with the first name the template gave.
    if (nameFits(name)) {
        QCOMPARE(m_dialogs->texts(),
                 QStringList({question, QStringLiteral("بازيابي اطلاعات انجام شد")}));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(changedRows(m_before), lost);
        QCOMPARE(stored(QStringLiteral("FName"), QStringLiteral("2")), QStringLiteral("علي"));
    } else {
        // On failure the question is followed by a message that starts with the same failure line
        // backupPath uses and adds a fixed closing sentence. The window stays open and nothing in
        // the databases changes.
        QCOMPARE(m_dialogs->texts().size(), 2);
        QCOMPARE(m_dialogs->texts().first(), question);
        QVERIFY2(m_dialogs->texts().last().startsWith(
                     QStringLiteral("اشکال در ايجاد نسخه پشتيباني\r\n")),
                 qPrintable(m_dialogs->texts().last()));
        QVERIFY(m_dialogs->texts().last().contains(
            QStringLiteral("اطلاعات برنامه دست نخورده باقي ماند.")));
        QVERIFY(window->isVisible());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(changedRows(m_before), QStringList());
    }
}

// QTEST_MAIN provides the QApplication that all these windows need.
QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
