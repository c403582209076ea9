/*
 * Builds four hidden frames of the main window for settings: a menu with a logo preview and logo
 * flag, the clinic particulars, a theme chooser and a question editor. Each panel is laid out in
 * twips by the shared layout helpers and is given its DataControl through bindData before use. Its
 * open method places it where needed, then shows and raises it. Buttons that lead elsewhere only
 * emit signals; the main window acts on them. The theme chooser and question editor share
 * keepWithin, which holds a number box in range and acts on each settled number. Logo files are
 * read whole, capped in size, and decoded by content alone.
 */
#include "app/settingspanels.h"

#include "common/digitsonlyfilter.h"
#include "common/fieldbinding.h"
#include "common/layout.h"
#include "common/messages.h"
#include "common/questionnaire.h"
#include "common/skin.h"
#include "common/skinfile.h"
#include "common/textnumber.h"
#include "data/datacontrol.h"
#include "platform/dialogservice.h"
#include "platform/filesystem.h"
#include "platform/programfolder.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace kelvane {

namespace {

// A logo file larger than this is no logo: it would only slow every start and printout.
constexpr qint64 LargestLogoBytes = 32 * 1024 * 1024;

// Every panel starts hidden and right-to-left, and is identified by the object name passed in.
QFrame *preparePanel(QFrame *panel, const QString &name) {
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setLayoutDirection(Qt::RightToLeft);
    panel->hide();
    return panel;
}

// All panel buttons share this font; the caller connects the returned button.
QPushButton *panelButton(QWidget *panel, const QString &name, const QString &caption, int left,
                         int top, int width, int height) {
    QPushButton *button = makeButton(panel, name, caption, left, top, width, height);
    setLayoutFont(button, QStringLiteral("B Nazanin"), 12, true);
    return button;
}

// The picture in a file's bytes, its format told by the content alone (the logo file's name
// says nothing of it).
QImage pictureFrom(const QByteArray &bytes, QString *error) {
    // A QBuffer over the bytes lets QImageReader decode without opening the file again, so the
    // caller can keep those same bytes and store them unchanged. setAutoTransform applies any
    // orientation stored in the image.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    // The error is written only when decoding fails and a pointer was given. chooseLogo passes
    // nullptr because its bytes have already decoded once.
    if (picture.isNull() && error)
        *error = reader.errorString();
    return picture;
}

// The whole file, or the reason it could not be read.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error) {
    // On any failure the error is set and the bytes are left untouched.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // The size is checked before readAll, so an oversized file is never loaded. The message gives
    // the limit in megabytes: 32·1024·1024 / (1024·1024) = 32.
    if (file.size() > LargestLogoBytes) {
        *error = QStringLiteral("اندازه فايل بيش از %1 مگابايت است")
                     .arg(LargestLogoBytes / (1024 * 1024));
        return false;
    }
    *bytes = file.readAll();
    // readAll returns whatever it got even when reading fails, so this check keeps a partly read
    // file from passing.
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// The number a box's text stands for, as plain digits within the range: empty or non-numeric
// text counts as the lowest.
QString numberWithin(const QString &text, qint64 lowest, qint64 highest) {
    // The number read from the text is clamped to the range. With 1 to 48, a reading of 60 gives
    // "48" and a reading of 0 gives "1".
    return QString::number(
        std::clamp<qint64>(leadingWholeNumber(asciiDigits(text)), lowest, highest));
}

// Keeps a number box within its range: a text that is not a plain number of the range is put
// right at once, and each number the box comes to show is acted upon. Returns the step of the
// box's buttons, which stays at either end without acting again.
std::function<void(int)> keepWithin(QLineEdit *box, qint64 lowest, qint64 highest,
                                    const std::function<void()> &settled) {
    // When the box's text differs from its clamped digits, setText raises textChanged again. On
    // that second pass the texts match, so settled runs once, for the corrected number only.
    // Typing "60" into a 1 to 48 box shows "48" and acts once, on 48.
    QObject::connect(box, &QLineEdit::textChanged, box, [=](const QString &text) {
        const QString number = numberWithin(text, lowest, highest);
        if (number != text)
            box->setText(number); // the change acts upon it
        else
            settled();
    });
    // The step reads the shown number clamped, adds by, and clamps again, so the text it sets is
    // always in range. That new text goes straight through the handler above to settled.
    return [=](int by) {
        const qint64 shown = numberWithin(box->text(), lowest, highest).toLongLong();
        box->setText(numberWithin(QString::number(shown + by), lowest, highest));
    };
}

} // namespace

// ---- Settings menu --------------------------------------------------------------------------

SettingsMenu::SettingsMenu(QWidget *parent) : QFrame(parent) {
    preparePanel(this, QStringLiteral("Frame8"));
    buildControls();
}

void SettingsMenu::buildControls() {
    // The buttons on the right, the logo on the left. The question editor, opened from here,
    // lies over the menu's top edge: nothing is placed there.
    const struct {
        // A reference to the member pointer lets the loop assign each member directly.
        QPushButton *&button;
        const char *name;
        QString caption;
    } buttons[] = {
        {m_themeButton, "Command68", QStringLiteral("تغيير تم برنامه")},
        {m_clinicButton, "Command67", QStringLiteral(" مشخصات کلينيک")},
        {m_editButton, "Cmndedit", QStringLiteral(" ويرايش سوالات")},
        {m_logoButton, "Command65", QStringLiteral("انتخاب آرم کلينيک")},
        {m_closeButton, "Command69", QStringLiteral("خروج")},
    };
    // The buttons stack 555 twips apart, each 465 high, at tops 540, 1095, 1650, 2205 and 2760.
    int top = 540;
    for (const auto &entry : buttons) {
        entry.button =
            panelButton(this, QString::fromLatin1(entry.name), entry.caption, 3180, top, 2400, 465);
        top += 555;
    }
    connect(m_themeButton, &QPushButton::clicked, this, &SettingsMenu::themeRequested);
    connect(m_clinicButton, &QPushButton::clicked, this, &SettingsMenu::clinicRequested);
    connect(m_editButton, &QPushButton::clicked, this, &SettingsMenu::editorRequested);
    connect(m_logoButton, &QPushButton::clicked, this, &SettingsMenu::logoRequested);
    connect(m_closeButton, &QPushButton::clicked, this, &SettingsMenu::closeRequested);

    // Picture2 is the visible logo; scaled contents stretch any picture to 2160 by 1620 twips.
    m_logoPicture = makeLabel(this, QStringLiteral("Picture2"), QString(), 480, 540, 2160, 1620);
    m_logoPicture->setScaledContents(true);
    m_logoPicture->setFrameShape(QFrame::Box);
    m_logoPicture->setToolTip(QStringLiteral("آرم کلينيک"));

    m_logoCaption =
        makeCaption(this, QStringLiteral("Label1"),
                    QStringLiteral("وضعيت نمايش آرم را مشخص نمائيد"), 120, 2250, 2940, 390);
    setLayoutFont(m_logoCaption, QStringLiteral("B Nazanin"), 11, true);

    // This caption holds only until bindData calls showLogoFlag with the bound state.
    m_logoFlag = new QCheckBox(QStringLiteral("آرم را نمايش ندهد"), this);
    m_logoFlag->setObjectName(QStringLiteral("Check1"));
    placeTwips(m_logoFlag, 120, 2730, 2940, 390);
    setLayoutFont(m_logoFlag, QStringLiteral("B Nazanin"), 11, true);
    m_logoFlag->setLayoutDirection(Qt::RightToLeft);

    // Hidden pictures: the logo file as read, and the picture last chosen.
    m_logoImage = makeLabel(this, QStringLiteral("Image1"), QString(), 480, 540, 2160, 1620);
    m_logoImage->setScaledContents(true);
    m_logoImage->hide();
    m_chosenImage = makeLabel(this, QStringLiteral("Image2"), QString(), 480, 540, 2160, 1620);
    m_chosenImage->setScaledContents(true);
    m_chosenImage->hide();
}

void SettingsMenu::bindData(DataControl *settings) {
    m_settings = settings;
    // The checkbox follows field Check1 of the settings row.
    bindField(m_logoFlag, settings, QStringLiteral("Check1"));
    // After the binding, so that the row holds the new value when it is stored.
    connect(m_logoFlag, &QCheckBox::stateChanged, this, &SettingsMenu::logoFlagChanged);
    // The caption is set once from the value just bound; later changes reach it through
    // logoFlagChanged.
    showLogoFlag();
}

void SettingsMenu::open() {
    placeTwips(this, 2535, 3465, 5700, 3705);
    show();
    raise();
}

// Checked means the logo is to be shown, matching the caption showLogoFlag gives the checked
// state.
bool SettingsMenu::printsLogo() const {
    return m_logoFlag->isChecked();
}

void SettingsMenu::showLogoFlag() {
    m_logoFlag->setText(m_logoFlag->isChecked() ? QStringLiteral("آرم را نمايش دهد")
                                                : QStringLiteral("آرم را نمايش ندهد"));
}

void SettingsMenu::logoFlagChanged() {
    showLogoFlag();
    // Stored at once; a row read unchanged is not written.
    passed(window(), m_settings->update(), QStringLiteral("وضعيت نمايش آرم ذخيره نشد"));
}

void SettingsMenu::showLogo(const QPixmap &picture) {
    // m_logo always matches what the labels show. A null picture clears both labels, so an earlier
    // logo does not linger.
    m_logo = picture;
    if (picture.isNull()) {
        m_logoImage->clear();
        m_logoPicture->clear();
    } else {
        m_logoImage->setPixmap(picture);
        m_logoPicture->setPixmap(picture);
    }
}

void SettingsMenu::loadLogo() {
    QByteArray bytes;
    QString error;
    QImage picture;
    // On any read or decode failure the picture stays null and showLogo clears the logo; the error
    // is not shown at start.
    if (readWholeFile(ProgramFolder::logoFile(), &bytes, &error))
        picture = pictureFrom(bytes, &error);
    showLogo(QPixmap::fromImage(picture));
}

bool SettingsMenu::readChosenPicture(const QString &path) {
    QByteArray bytes;
    QString error;
    // The file must decode as a picture before its bytes are kept. A failed choice leaves
    // m_chosenBytes as it was.
    if (readWholeFile(path, &bytes, &error) && !pictureFrom(bytes, &error).isNull()) {
        m_chosenBytes = bytes;
        return true;
    }
    // Left-to-right marks around the path keep its order inside the right-to-left message.
    ShowStorageError(window(),
                     QStringLiteral("فايل انتخاب شده به عنوان تصوير خوانده نشد و آرم تغيير نکرد:") +
                         QStringLiteral("\n\u200E") + QDir::toNativeSeparators(path) +
                         QStringLiteral("\u200E"),
                     error);
    return false;
}

void SettingsMenu::chooseLogo() {
    const QString path = DialogService::current().openFileName(
        window(), QStringLiteral("انتخاب آرم کلينيک"), QString(),
        QStringLiteral("تصاوير (*.jpg *.jpeg *.png *.bmp *.gif);;همه فايل ها (*)"));
    // An empty path means the dialog was cancelled. The code then falls through and stores again
    // any bytes chosen earlier.
    if (!path.isEmpty()) {
        if (!readChosenPicture(path))
            return; // the earlier logo stays
        // These bytes decoded in readChosenPicture, so no error text is needed here.
        m_chosenImage->setPixmap(QPixmap::fromImage(pictureFrom(m_chosenBytes, nullptr)));
    }
    // Nothing chosen while the main window has been loaded: nothing to store.
    if (m_chosenBytes.isEmpty())
        return;

    // The chosen file's bytes are written unchanged, in whatever format they came.
    const Status stored = FileSystem::writeWholeFile(ProgramFolder::logoFile(), m_chosenBytes);
    if (!stored) {
        ShowStorageError(window(), QStringLiteral("لوگو ذخيره نشد"), stored.error());
        return;
    }
    // What the next start will read.
    loadLogo();

    // The confirmation appears only after the file is written and reloaded.
    DialogService::Message saved;
    saved.title = QStringLiteral("توجه");
    saved.text = QStringLiteral(" لوگو ذخيره شد");
    saved.icon = DialogService::Icon::Information;
    saved.rightToLeft = true;
    DialogService::current().message(window(), saved);
    // The settings row is read afresh once the logo is stored.
    passed(window(), m_settings->refresh(), notReadText());
}

// ---- Clinic particulars ---------------------------------------------------------------------

ClinicPanel::ClinicPanel(QWidget *parent) : QFrame(parent) {
    preparePanel(this, QStringLiteral("Frame9"));

    // The order is name, address, then six contact lines. bindData relies on this order.
    const struct {
        const char *name;
        QString caption;
    } fields[] = {
        {"Text31", QStringLiteral(":نام كلينيك ")}, {"Text30", QStringLiteral(" :آدرس")},
        {"Text24", QStringLiteral(":ايميل")},       {"Text29", QStringLiteral(" :تلگرام")},
        {"Text2", QStringLiteral(":اينستاگرام")},   {"Text14", QStringLiteral(" :سايت")},
        {"Text27", QStringLiteral(":تويتر")},       {"Text28", QStringLiteral(" :تلفن")},
    };
    // Rows start at top 180 and are 450 twips apart, so the eighth sits at 180 + 7·450 = 3330,
    // above the buttons at 3900.
    int top = 180;
    int index = 0;
    QList<QWidget *> tabOrder;
    for (const auto &field : fields) {
        QLineEdit *box = makeTextBox(this, QString::fromLatin1(field.name), 240, top, 4800, 375);
        QLabel *caption = makeCaption(this, QStringLiteral("Label5(%1)").arg(index), field.caption,
                                      5160, top, 1515, 375);
        caption->setBuddy(box);
        m_captions << caption;
        // Indexes 0 and 1 are the name and address boxes.
        if (index < 2) {
            // Name and address are Persian; the contact lines are addresses and numbers.
            makeRightToLeft(box);
            box->setAlignment(Qt::AlignCenter);
        } else {
            box->setLayoutDirection(Qt::LeftToRight);
            // The order of m_contactFields pairs with T1 to T6 in bindData: Text24 is T1 and
            // Text28 is T6.
            m_contactFields << box;
        }
        tabOrder << box;
        top += 450;
        ++index;
    }
    // The first two entries of tabOrder are the QLineEdits built for Text31 and Text30, so these
    // casts hold.
    m_name = static_cast<QLineEdit *>(tabOrder.at(0));
    m_address = static_cast<QLineEdit *>(tabOrder.at(1));

    m_saveButton = panelButton(this, QStringLiteral("Command64"), QStringLiteral("ذخيره "), 3540,
                               3900, 1500, 450);
    m_closeButton = panelButton(this, QStringLiteral("Command7"), QStringLiteral("بستن"), 1755,
                                3900, 1500, 450);
    tabOrder << m_saveButton << m_closeButton;
    // Chains the tab order through the eight boxes, then save, then close.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    connect(m_name, &QLineEdit::textChanged, this, &ClinicPanel::nameChanged);
    connect(m_saveButton, &QPushButton::clicked, this, &ClinicPanel::save);
    connect(m_closeButton, &QPushButton::clicked, this, &ClinicPanel::close);
}

void ClinicPanel::bindData(DataControl *settings) {
    m_settings = settings;
    bindField(m_name, settings, QStringLiteral("Name"));
    bindField(m_address, settings, QStringLiteral("Adress"));
    // There is one name for each of the six contact boxes; the loop is bounded by m_contactFields,
    // which the constructor fills with six.
    const char *const contactFields[] = {"T1", "T2", "T3", "T4", "T5", "T6"};
    for (int i = 0; i < m_contactFields.size(); ++i)
        bindField(m_contactFields.at(i), settings, QString::fromLatin1(contactFields[i]));
}

void ClinicPanel::open() {
    placeTwips(this, 1455, 765, 6795, 4530);
    show();
    raise();
    m_name->setFocus();
}

QString ClinicPanel::name() const {
    return m_name->text();
}

QString ClinicPanel::address() const {
    return m_address->text();
}

void ClinicPanel::discardEdits() {
    // The row is read again only when it has edits, so an untouched row is not reloaded.
    if (m_settings->isModified())
        passed(window(), m_settings->refresh(), notReadText());
}

void ClinicPanel::save() {
    // The refresh and hide come only after update succeeds.
    const Status stored = m_settings->update();
    if (!stored) {
        // The panel stays open with what was typed, to be saved again.
        ShowStorageError(window(), QStringLiteral("مشخصات کلينيک ذخيره نشد"), stored.error());
        return;
    }
    passed(window(), m_settings->refresh(), notReadText());
    hide();
}

void ClinicPanel::close() {
    // Closing drops unsaved edits without asking, by reading the row again before hiding.
    passed(window(), m_settings->refresh(), notReadText());
    hide();
}

// ---- Theme chooser --------------------------------------------------------------------------

ThemePanel::ThemePanel(QWidget *parent) : QFrame(parent) {
    preparePanel(this, QStringLiteral("Frame6"));
    m_caption = makeCaption(this, QStringLiteral("Label2"),
                            QStringLiteral("شماره تم برنامه (1 تا 48)"), 120, 180, 3615, 420);
    m_caption->setAlignment(Qt::AlignCenter);
    m_backButton = panelButton(this, QStringLiteral("Comdtback"), QStringLiteral("قبلي"), 2640, 840,
                               1095, 465);
    m_number = makeTextBox(this, QStringLiteral("Txtthema"), 1395, 840, 1065, 465);
    m_number->setAlignment(Qt::AlignCenter);
    setLayoutFont(m_number, QStringLiteral("Tahoma"), 12, true);
    attachDigitsOnly(m_number);
    m_nextButton =
        panelButton(this, QStringLiteral("Comdtnext"), QStringLiteral("بعدي"), 120, 840, 1095, 465);
    m_exitButton = panelButton(this, QStringLiteral("Command46"), QStringLiteral("خروج"), 1215,
                               1620, 1425, 465);

    // Each settled number calls applyTheme. So every back or next press, and every valid typed
    // number, applies and saves a skin.
    const auto step = keepWithin(m_number, FirstTheme, LastTheme, [this] { applyTheme(); });
    connect(m_backButton, &QPushButton::clicked, this, [step] { step(-1); });
    connect(m_nextButton, &QPushButton::clicked, this, [step] { step(1); });
    // Exit only hides the panel; the current theme is already saved.
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::hide);
}

QString ThemePanel::themeName(const QString &text) {
    return numberWithin(text, FirstTheme, LastTheme);
}

void ThemePanel::open(const QString &skinName) {
    placeTwips(this, 3480, 1005, 3855, 2415);
    show();
    raise();
    // A name that is no theme number is put right, which applies and saves it.
    m_number->setText(themeName(skinName));
    m_number->setFocus();
}

void ThemePanel::applyTheme() {
    // keepWithin calls this only with settled text, so the box holds plain digits within 1 to 48.
    const QString name = m_number->text();
    // The skin is applied and announced before it is written. A failed write leaves it applied for
    // this session only.
    ApplySkin(window(), name);
    emit skinChanged(name);
    passed(window(), SkinFile::writeCurrentName(ProgramFolder::path(), name),
           QStringLiteral("تم برنامه ذخيره نشد"));
}

// ---- Question editor ------------------------------------------------------------------------

QuestionEditor::QuestionEditor(QWidget *parent) : QFrame(parent) {
    preparePanel(this, QStringLiteral("Frame2"));
    m_caption = makeCaption(this, QStringLiteral("Label3"), QStringLiteral(": شماره سوال  "), 5580,
                            120, 1455, 420);
    m_number = makeTextBox(this, QStringLiteral("Text21"), 4620, 120, 840, 420);
    m_number->setAlignment(Qt::AlignCenter);
    setLayoutFont(m_number, QStringLiteral("Tahoma"), 11, true);
    attachDigitsOnly(m_number);
    m_caption->setBuddy(m_number);
    m_previousButton = panelButton(this, QStringLiteral("Command18"), QStringLiteral("<<<قبلي"),
                                   2940, 120, 1500, 420);
    m_nextButton = panelButton(this, QStringLiteral("Command17"), QStringLiteral("بعدي >>>"), 1320,
                               120, 1500, 420);

    m_statement = new QPlainTextEdit(this);
    m_statement->setObjectName(QStringLiteral("Text22"));
    placeTwips(m_statement, 120, 660, 6915, 1860);
    setLayoutFont(m_statement, QStringLiteral("B Nazanin"), 13, true);
    // Tab moves focus instead of typing a tab, so the buttons stay reachable by keyboard.
    m_statement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_statement->setTabChangesFocus(true);
    makeRightToLeft(m_statement);

    m_saveButton = panelButton(this, QStringLiteral("Command16"), QStringLiteral("ذخيره "), 3660,
                               2640, 1500, 420);
    m_cancelButton = panelButton(this, QStringLiteral("Command15"), QStringLiteral("انصراف"), 1995,
                                 2640, 1500, 420);

    // Numbers run from 1 to questionnaire::StatementCount; each settled number selects that
    // statement.
    const auto step =
        keepWithin(m_number, 1, questionnaire::StatementCount, [this] { showStatement(); });
    connect(m_previousButton, &QPushButton::clicked, this, [step] { step(-1); });
    connect(m_nextButton, &QPushButton::clicked, this, [step] { step(1); });
    connect(m_saveButton, &QPushButton::clicked, this, &QuestionEditor::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::hide);
}

void QuestionEditor::bindData(DataControl *statements) {
    m_statements = statements;
    bindField(m_statement, statements, QStringLiteral("QU"));
}

void QuestionEditor::open() {
    show();
    raise();
    // Statement 1 read afresh, also when the box shows 1 already: an edit left unsaved goes.
    if (m_number->text() == QLatin1String("1"))
        showStatement();
    else
        m_number->setText(QStringLiteral("1"));
    m_statement->setFocus();
}

void QuestionEditor::showStatement() {
    // Filtering on ID with the box's text selects one statement, whose QU field the bound box then
    // shows. No update comes first, so switching numbers does not store edits to the previous
    // statement.
    passed(window(), m_statements->setFilter(QStringLiteral("ID"), m_number->text()),
           notReadText());
}

void QuestionEditor::save() {
    const Status stored = m_statements->update();
    // On failure the panel keeps the text, so save can be tried again.
    if (!stored) {
        ShowStorageError(window(), QStringLiteral("تغييرات ذخيره نشد"), stored.error());
        return;
    }
    TimedMessage(window(), QStringLiteral("تغييرات با موفقيت ذخيره شد"));
}

} // namespace kelvane
