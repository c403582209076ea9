/*
 * Lists test-takers in a grid and lets the user narrow the list by first name, last name or group,
 * delete one test-taker by code, and print one group's score list. The three search boxes feed
 * runSearch, which clears the other two boxes, filters or rereads the Adodc2 control m_list, and
 * reloads the grid's model. refreshList also rebuilds the two name lists. Deletion works through
 * two other controls, one for particulars and one for answers, and removes both rows in one
 * transaction before everything is read again. m_quiet is raised while the code itself changes a
 * box's text, so those changes start no search.
 */
#include "testing/frmcode.h"

#include "common/fieldbinding.h"
#include "common/layout.h"
#include "common/messages.h"
#include "common/skin.h"
#include "common/testtakercode.h"
#include "data/database.h"
#include "data/datacontrol.h"
#include "data/datacontrolmodel.h"
#include "platform/dialogservice.h"
#include "report/reportactions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStringListModel>
#include <QTableView>

namespace kelvane {

namespace {
// Used both in the group box's palette and in its own style sheet, so it shows whether the palette
// or the skin's sheet decides the colour.
const QColor GroupBoxColour(0xC0, 0xC0, 0xFF);
const QString Nazanin = QStringLiteral("B Nazanin");

// The index is a Search value cast to int, so this array must keep the enum's order: first name,
// last name, group. Only 0 to 2 are meaningful.
QString searchField(int search) {
    static const char *const fields[] = {"FName", "LName", "Group"};
    return QString::fromLatin1(fields[search]);
}

} // namespace

// Order matters: buildControls creates the grid, openDataControls creates the model, and the
// column widths can only be set once the model has given the grid its columns. refreshList then
// fills the grid and the name lists.
FrmCode::FrmCode(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmCode"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("کد آزمودني"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    sizeTwips(this, 10425, 8055);

    buildControls();

    moveWindowTwips(this, 2340, 765);
    ApplySavedSkin(this);
    openDataControls();
    m_grid->setModel(m_model);
    // Twips for the Code, FName, LName and Group columns, in the model's column order, converted
    // to pixels for this window.
    static const int widths[] = {1320, 1515, 1920, 1110};
    for (int column = 0; column < 4; ++column)
        m_grid->setColumnWidth(column, toPixels(this, widths[column]));
    refreshList();
}

FrmCode::~FrmCode() = default;

void FrmCode::buildControls() {
    // The grid's caption bar sits in the grid's own area, above the rows.
    m_gridCaption = makeLabel(this, QStringLiteral("DataGrid1Caption"),
                              QStringLiteral("مشخصات آزمودني"), 300, 720, 6255, 360);
    setLayoutFont(m_gridCaption, Nazanin, 12, true);
    m_gridCaption->setAlignment(Qt::AlignCenter);
    m_gridCaption->setFrameShape(QFrame::Panel);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    placeTwips(m_grid, 300, 1080, 6255, 6375);
    setLayoutFont(m_grid, Nazanin, 11);
    m_grid->setLayoutDirection(Qt::RightToLeft);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideRight);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are a fixed 330 twips high; users cannot resize them because the header is hidden.
    m_grid->verticalHeader()->setDefaultSectionSize(toPixels(this, 330));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    buildSearches();
    buildDeletion();

    m_printGroupButton = makeButton(this, QStringLiteral("Command1"),
                                    QStringLiteral("پرينت بر اساس گروه"), 7440, 6000, 2025, 555);
    setLayoutFont(m_printGroupButton, Nazanin, 12, true);
    connect(m_printGroupButton, &QPushButton::clicked, this, &FrmCode::printGroup);
    m_exitButton =
        makeButton(this, QStringLiteral("Command6"), QStringLiteral("خروج"), 7860, 6780, 1065, 555);
    setLayoutFont(m_exitButton, Nazanin, 12, true);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    makeCancelButton(this, m_exitButton);

    // Stays hidden. It is bound to the settings' Adress field in openDataControls, and printGroup
    // reads it as the clinic's address.
    m_address = makeTextBox(this, QStringLiteral("Text4"), 300, 7500, 1500, 300);
    m_address->hide();
}

void FrmCode::buildSearches() {
    const auto makeSearchBox = [this](const QString &name, int top, int height) {
        QComboBox *box = makeComboBox(this, name, 6840, top, 1875, height, true);
        // The search matches the text as typed: no completion, and Enter adds nothing to the list.
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(15);
        setLayoutFont(box, QStringLiteral("Arial"), 10);
        return box;
    };
    m_firstName = makeSearchBox(QStringLiteral("DataCombo6"), 1140, 420);
    m_lastName = makeSearchBox(QStringLiteral("DataCombo1"), 1620, 420);
    for (QComboBox *box : {m_firstName, m_lastName}) {
        // Long lists (one entry per distinct name) must not measure every entry.
        if (auto *view = qobject_cast<QListView *>(box->view()))
            view->setUniformItemSizes(true);
    }
    // The boxes show these models. reloadNameLists replaces their lists with the distinct names
    // read from m_list.
    m_firstNames = new QStringListModel(this);
    m_lastNames = new QStringListModel(this);
    m_firstName->setModel(m_firstNames);
    m_lastName->setModel(m_lastNames);

    m_group = makeSearchBox(QStringLiteral("Combo3"), 2100, 405);
    setLayoutFont(m_group, QStringLiteral("Arial"), 12, true);
    m_group->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                       QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                       QStringLiteral("G")});
    // No group is chosen at first, and printGroup refuses an empty group.
    m_group->setCurrentIndex(-1);
    QPalette palette = m_group->palette();
    palette.setColor(QPalette::Base, GroupBoxColour);
    palette.setColor(QPalette::Button, GroupBoxColour);
    m_group->setPalette(palette);
    m_group->lineEdit()->setPalette(palette);
    // Its own sheet, so the skin's input colour does not cover it.
    m_group->setStyleSheet(
        QStringLiteral("QComboBox, QComboBox QLineEdit { background-color: %1; }")
            .arg(GroupBoxColour.name()));

    m_firstNameCaption = makeCaption(this, QStringLiteral("Label1"), QStringLiteral(" :نام "), 8760,
                                     1140, 1455, 420);
    m_lastNameCaption = makeCaption(this, QStringLiteral("Label2"),
                                    QStringLiteral(" :نام خانوادگي"), 8760, 1620, 1455, 420);
    m_groupCaption = makeCaption(this, QStringLiteral("Label3"), QStringLiteral(" :گروه"), 8760,
                                 2100, 1455, 405);

    connectSearch(Search::FirstName);
    connectSearch(Search::LastName);
    connectSearch(Search::Group);
}

void FrmCode::buildDeletion() {
    m_deletion = new QGroupBox(QStringLiteral("حذف کردن آزمودني"), this);
    m_deletion->setObjectName(QStringLiteral("Frame1"));
    makeRightToLeft(m_deletion);
    setLayoutFont(m_deletion, Nazanin, 12, true);
    placeTwips(m_deletion, 6840, 3240, 3315, 2655);
    m_codePrompt = makeCaption(m_deletion, QStringLiteral("Label4"),
                               QStringLiteral("کد آزمودني را وارد کنيد"), 120, 480, 3075, 420);
    m_codePrompt->setAlignment(Qt::AlignCenter);
    m_code = makeTextBox(m_deletion, QStringLiteral("Text5"), 600, 1080, 2115, 450);
    setLayoutFont(m_code, QStringLiteral("Arial"), 12, true);
    m_code->setAlignment(Qt::AlignCenter);
    takeCodeDigitsAsAscii(m_code);
    m_deleteButton = makeButton(m_deletion, QStringLiteral("Command2"), QStringLiteral("حذف "), 960,
                                1800, 1395, 555);
    setLayoutFont(m_deleteButton, Nazanin, 12, true);
    connect(m_deleteButton, &QPushButton::clicked, this, &FrmCode::deleteTestTaker);
    // Enter in the code box deletes, just as the button does.
    connect(m_code, &QLineEdit::returnPressed, this, &FrmCode::deleteTestTaker);
}

void FrmCode::openDataControls() {
    using schema::FileKind;
    m_settings = openDataControl(this, QStringLiteral("Adodc1"), FileKind::Settings,
                                 QStringLiteral("Theme"));
    // Two controls on IDE: m_list carries the grid's search filter, and m_testTakers holds the
    // record that a deletion looks up.
    m_list = openDataControl(this, QStringLiteral("Adodc2"), FileKind::Main, QStringLiteral("IDE"));
    m_testTakers =
        openDataControl(this, QStringLiteral("Adodc3"), FileKind::Main, QStringLiteral("IDE"));
    m_answers =
        openDataControl(this, QStringLiteral("Adodc4"), FileKind::Main, QStringLiteral("Answer"));
    bindField(m_address, m_settings, QStringLiteral("Adress"));

    // Each pair is a field of m_list and the header its column shows; the pairs' order is the
    // grid's column order.
    m_model = new DataControlModel(m_list,
                                   {{QStringLiteral("Code"), QStringLiteral("كدآزمودني")},
                                    {QStringLiteral("FName"), QStringLiteral("نام")},
                                    {QStringLiteral("LName"), QStringLiteral("نام خانوادگي")},
                                    {QStringLiteral("Group"), QStringLiteral("گروه")}},
                                   this);
}

QString FrmCode::groupText() const {
    return m_group->currentText();
}

QString FrmCode::clinicAddress() const {
    return m_address->text();
}

// Group, and any value other than FirstName or LastName, falls through to m_group.
QComboBox *FrmCode::searchBox(Search search) const {
    switch (search) {
    case Search::FirstName:
        return m_firstName;
    case Search::LastName:
        return m_lastName;
    case Search::Group:
        break;
    }
    return m_group;
}

void FrmCode::connectSearch(Search search) {
    QComboBox *box = searchBox(search);
    // Every edit of the text runs the search, so typing filters as each character arrives.
    connect(box, &QComboBox::editTextChanged, this, [this, search] {
        if (!m_quiet)
            runSearch(search);
    });
    // Choosing an item usually changes the text too, which has already run the search; a choice
    // of the text already shown (say, after a deletion listed everyone again) still runs it.
    connect(box, &QComboBox::activated, this, [this, search, box] {
        if (m_quiet)
            return;
        // A choice that matches the filter already applied is skipped. Example: if the list is
        // filtered on Group = B and B is chosen again, nothing is reread. After a deletion has
        // listed everyone again, choosing B does run the search.
        if (m_list->isFiltered() && m_list->filterField() == searchField(int(search)) &&
            m_list->filterValue() == box->currentText())
            return;
        runSearch(search);
    });
}

// Clearing raises m_quiet, so emptying this box does not start its own search that would list
// everyone.
void FrmCode::clearBox(QComboBox *box) {
    QScopedValueRollback<bool> quiet(m_quiet, true);
    box->setCurrentIndex(-1);
    box->clearEditText();
}

// Only one search applies at a time. Typing a last name clears the first-name and group boxes
// before m_list is filtered on LName.
void FrmCode::runSearch(Search search) {
    for (Search other : {Search::FirstName, Search::LastName, Search::Group}) {
        if (other != search)
            clearBox(searchBox(other));
    }
    const QString text = searchBox(search)->currentText();
    // An emptied search box asks for no search: everyone is listed again.
    const Status read =
        text.isEmpty() ? m_list->refresh() : m_list->setFilter(searchField(int(search)), text);
    // The grid is reloaded even when the read fails, so it always shows what m_list holds.
    passed(this, read, notReadText());
    showList();
}

void FrmCode::showList() {
    passed(this, m_model->reload(), notReadText());
}

// m_quiet stays raised for the whole rebuild, so setStringList and setEditText start no search. A
// failed read stops the loop, and the remaining list keeps its old entries.
void FrmCode::reloadNameLists() {
    QScopedValueRollback<bool> quiet(m_quiet, true);
    const struct {
        QComboBox *box;
        QStringListModel *model;
        const char *field;
    } lists[] = {{m_firstName, m_firstNames, "FName"}, {m_lastName, m_lastNames, "LName"}};
    for (const auto &list : lists) {
        QStringList values;
        if (!passed(this, m_list->distinctValues(QString::fromLatin1(list.field), &values),
                    notReadText()))
            return;
        // A new list selects its first entry; the box keeps what it showed.
        const QString text = list.box->currentText();
        list.model->setStringList(values);
        list.box->setCurrentIndex(-1);
        list.box->setEditText(text);
    }
}

// Rereads m_list without its filter, so everyone is listed again. The name lists are rebuilt only
// when that read worked, and the result tells the caller whether it did.
bool FrmCode::refreshList() {
    const bool read = passed(this, m_list->refresh(), notReadText());
    showList();
    if (read)
        reloadNameLists();
    return read;
}

// Steps: check the code, find the test-taker, filter the answers on the same code, ask for
// confirmation, then delete both rows together. An early exit rereads m_testTakers so no lookup is
// left pending.
void FrmCode::deleteTestTaker() {
    const QString code = m_code->text();
    if (!codeGiven(this, code))
        return;
    const Lookup found =
        lookUpTestTaker(this, m_testTakers, code, QStringLiteral("فردي با اين کد وجود ندارد"));
    if (found != Lookup::Found) {
        passed(this, m_testTakers->refresh(), notReadText());
        return;
    }
    // The filter makes the answers control's current row this test-taker's answer row, which the
    // transaction then deletes.
    if (!passed(this, m_answers->setFilter(QStringLiteral("Code"), code),
                QStringLiteral("اطلاعات آزمودني خوانده نشد"))) {
        passed(this, m_testTakers->refresh(), notReadText());
        return;
    }

    DialogService::Message question;
    question.text = QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟");
    question.icon = DialogService::Icon::Question;
    question.buttons = DialogService::Buttons::YesNo;
    question.defaultButton = DialogService::Reply::No; // Yes deletes
    question.rightToLeft = true;
    // Any reply other than Yes rereads m_testTakers and, only if that works, the grid.
    if (DialogService::current().message(this, question) != DialogService::Reply::Yes) {
        if (passed(this, m_testTakers->refresh(), notReadText()))
            refreshList();
        return;
    }

    // Both rows or neither: a test-taker must not lose the particulars and keep the answers.
    const Status status = Database::transaction(m_testTakers->connectionName(), [&] {
        // A missing row is skipped, so a test-taker without answers is still removed. The first
        // failed delete is returned and undoes the transaction.
        if (m_testTakers->hasCurrentRow()) {
            const Status removed = m_testTakers->deleteCurrent();
            if (!removed)
                return removed;
        }
        return m_answers->hasCurrentRow() ? m_answers->deleteCurrent() : Status::success();
    });
    if (!status)
        ShowStorageError(this, QStringLiteral("آزمودني حذف نشد"), status.error());
    else
        TimedMessage(this, QStringLiteral("حذف با موفقيت انجام گرفت"));
    // On failure the code is kept in the box so the deletion can be retried.
    if (status)
        m_code->clear();
    m_code->setFocus();
    // Nothing is left unsaved in these controls, so a refresh is all that remains.
    if (passed(this, m_answers->refresh(), notReadText()) &&
        passed(this, m_testTakers->refresh(), notReadText()))
        refreshList();
}

// Prints the score list of the group whose text the group box shows, then lists everyone again in
// the grid.
void FrmCode::printGroup() {
    const QString group = groupText();
    if (group.isEmpty()) {
        TimedMessage(this, QStringLiteral("شما بايد گروه آزمودني مورد نظر را انتخاب كنيد"));
        return;
    }
    // The list holds the group's rows whatever left the grid as it is: a re-read after a
    // deletion lists everyone while the group box keeps its text.
    if (!passed(this, m_list->setFilter(searchField(int(Search::Group)), group), notReadText())) {
        refreshList();
        return;
    }
    // The clinic's particulars come from the main window, except the address, which is taken from
    // this window's bound settings field.
    report::ClinicParticulars clinic = ClinicFromMainWindow();
    clinic.address = clinicAddress();
    // ShowScoreList is given m_list while it is still filtered on the group; refreshList then
    // removes the filter.
    ShowScoreList(clinic, *m_list);
    refreshList();
}

// closed is emitted only when the close was accepted.
void FrmCode::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace kelvane
