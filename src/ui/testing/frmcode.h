#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QTableView;

namespace kelvane {

class DataControl;
class DataControlModel;

// The directory of registered test-takers: a read-only grid narrowed by first name, last name
// or group (one search at a time; an emptied search box lists everyone again), and the deletion
// of a test-taker with the answers. It says when it has closed; app/ shows the main window.
class FrmCode : public QWidget {
    Q_OBJECT
public:
    explicit FrmCode(QWidget *parent = nullptr);
    ~FrmCode() override;

    DataControlModel *listModel() const { return m_model; }

    // For the printed list of one group: the group box, the clinic address, and the list
    // (Adodc2) as the last search left it.
    QString groupText() const;
    QString clinicAddress() const;
    DataControl *list() const { return m_list; }
    // Re-reads the list, so the grid shows every test-taker; the search boxes keep their text.
    // A failed read is shown; false then.
    bool refreshList();

    // Command2 and Enter in Text5.
    void deleteTestTaker();
    // Command1: the score list of the group in the group box, then everyone listed again.
    void printGroup();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Search { FirstName, LastName, Group };

    void buildControls();
    void buildSearches();
    void buildDeletion();
    void openDataControls();
    QComboBox *searchBox(Search search) const;
    void connectSearch(Search search);
    void runSearch(Search search);
    void clearBox(QComboBox *box);
    void showList();
    void reloadNameLists();

    DataControl *m_settings = nullptr;   // Adodc1: the clinic address
    DataControl *m_list = nullptr;       // Adodc2: the grid's rows and the name lists
    DataControl *m_testTakers = nullptr; // Adodc3: the deletion's test-taker row
    DataControl *m_answers = nullptr;    // Adodc4: the deletion's answer row
    DataControlModel *m_model = nullptr;

    QLabel *m_gridCaption = nullptr;      // the grid's caption bar
    QTableView *m_grid = nullptr;         // DataGrid1
    QComboBox *m_firstName = nullptr;     // DataCombo6
    QComboBox *m_lastName = nullptr;      // DataCombo1
    QComboBox *m_group = nullptr;         // Combo3
    QLabel *m_firstNameCaption = nullptr; // Label1
    QLabel *m_lastNameCaption = nullptr;  // Label2
    QLabel *m_groupCaption = nullptr;     // Label3
    QStringListModel *m_firstNames = nullptr;
    QStringListModel *m_lastNames = nullptr;
    QGroupBox *m_deletion = nullptr;           // Frame1
    QLabel *m_codePrompt = nullptr;            // Label4
    QLineEdit *m_code = nullptr;               // Text5
    QPushButton *m_deleteButton = nullptr;     // Command2
    QPushButton *m_printGroupButton = nullptr; // Command1
    QPushButton *m_exitButton = nullptr;       // Command6
    QLineEdit *m_address = nullptr;            // Text4
    // Set while the program changes the search boxes, so their own searches stay quiet.
    bool m_quiet = false;
};

} // namespace kelvane
