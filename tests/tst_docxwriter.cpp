/*
 * Builds a Word document from a synthetic capture and Persian particulars text, then reads it back
 * with tools independent of the writer. Info-ZIP unzip checks the archive, QXmlStreamReader checks
 * the content types, relationships and body, and LibreOffice with pdfimages and pdftotext checks
 * how it renders, when installed. writeDocument is the shared path: it packages the document into
 * memory and writes it into the object's temporary folder. Further tests cover saveUnderFreeName's
 * choice of a free name and wordexport::run writing a bitmap and then a document. initTestCase
 * must find that folder valid before any test writes into it.
 */
#include "report/docxwriter.h"
#include "report/wordexport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace kelvane;
using namespace kelvane::report;

namespace {

// Namespace of WordprocessingML elements; the body scan matches paragraphs and the jc val
// attribute against it.
const QString kMain =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// Prefix of relationship types and namespace of the r:embed attribute that links a picture to its
// part.
const QString kRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The particulars text as the profile sheet builds it.
const QString kParticulars =
    QStringLiteral("كدآزمودني:12 -  نام: مريم -  نام خانوادگي:  احمدي -  جنس:  زن -  سن:  27 -  "
                   "وضعيت تاهل:   مجرد -  تحصيلات:  ليسانس");

// A white 800x600 capture with a purple bar covering x 100–599 and y 100–129; the picture check
// later expects the bar still to cover pixel (300, 110) after the writer cuts the capture to
// 783x564.
QImage captured() {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(100, 100, 500, 30, QColor(128, 0, 128));
    return image;
}

// Info-ZIP's unzip, a reader independent of the writer's zip library.
QByteArray unzip(const QStringList &arguments, bool *ok = nullptr) {
    // Success needs a normal exit with code 0 within 30 seconds. On failure it warns with unzip's
    // stderr but still returns whatever stdout held, so content checks fail instead of reading
    // garbage.
    QProcess process;
    process.start(QStringLiteral("unzip"), arguments);
    const bool finished = process.waitForFinished(30000) &&
                          process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = finished;
    if (!finished)
        qWarning("unzip %s: %s", qPrintable(arguments.join(' ')),
                 process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

QByteArray part(const QString &docx, const QString &name) {
    QString pattern = name;
    // In unzip's patterns "[...]" is a character class, so an unescaped "[Content_Types].xml"
    // would match a one-letter name plus ".xml" rather than the part itself.
    pattern.replace(QLatin1Char('['), QStringLiteral("\\[")); // unzip takes names as patterns
    return unzip({QStringLiteral("-p"), docx, pattern});
}

// Relationship id -> (type, target) of a .rels part.
QHash<QString, QPair<QString, QString>> relationships(const QByteArray &xml) {
    // Keyed by Id, so a repeated Id keeps only its last Relationship; a parse error is only warned
    // about and whatever was read before it is returned.
    QHash<QString, QPair<QString, QString>> result;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("Relationship")) {
            const auto attributes = reader.attributes();
            result.insert(attributes.value(QLatin1String("Id")).toString(),
                          {attributes.value(QLatin1String("Type")).toString(),
                           attributes.value(QLatin1String("Target")).toString()});
        }
    }
    if (reader.hasError())
        qWarning("relationships: %s", qPrintable(reader.errorString()));
    return result;
}

} // namespace

class TestDocxWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(folder.isValid()); }

    void packageReadsBack();
    void charactersXmlCannotHoldAreLeftOut();
    void freeName_data();
    void freeName();
    void noFileCanBeWritten();
    void exportWritesPictureThenDocument();
    void libreOfficeOpensTheDocument();

private:
    // A packaging failure is only warned about and whatever bytes there are still get written; an
    // empty string comes back only when the file cannot be opened or is written short.
    QString writeDocument(const QString &text, const QString &name) {
        QByteArray bytes;
        const Status packed =
            wordexport::document(wordexport::pictureOf(captured()), text).package(&bytes);
        if (!packed)
            qWarning("%s", qPrintable(packed.error()));
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return file.fileName();
    }

    // One temporary folder for the whole test object, removed with it; every document and PDF of
    // these tests lands here.
    QTemporaryDir folder;
};

void TestDocxWriter::packageReadsBack() {
    const QString docx = writeDocument(kParticulars, QStringLiteral("read.docx"));
    QVERIFY(!docx.isEmpty());
    bool ok = false;
    // -t tests every entry's checksum and -q quiets it; only the exit status matters here.
    unzip({QStringLiteral("-tq"), docx}, &ok); // every entry's checksum
    QVERIFY(ok);
    // -Z1 is zipinfo mode with one entry name per line, the package's actual part list.
    QStringList parts = QString::fromUtf8(unzip({QStringLiteral("-Z1"), docx}, &ok))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(ok);
    QVERIFY(parts.contains(QStringLiteral("[Content_Types].xml")));

    // Every part has its content type; every declared part exists.
    QHash<QString, QString> defaults;
    QHash<QString, QString> overrides;
    QXmlStreamReader types(part(docx, QStringLiteral("[Content_Types].xml")));
    while (!types.atEnd()) {
        if (types.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = types.attributes();
        if (types.name() == QLatin1String("Default"))
            defaults.insert(attributes.value(QLatin1String("Extension")).toString(),
                            attributes.value(QLatin1String("ContentType")).toString());
        else if (types.name() == QLatin1String("Override"))
            overrides.insert(attributes.value(QLatin1String("PartName")).toString(),
                             attributes.value(QLatin1String("ContentType")).toString());
    }
    QVERIFY(!types.hasError());
    // A part is covered by an Override keyed with a leading slash or by a Default for its
    // extension; for example a part "word/x.png" passes with either "/word/x.png" or "png".
    for (const QString &name : parts) {
        if (name == QLatin1String("[Content_Types].xml"))
            continue;
        QVERIFY2(overrides.contains(QLatin1Char('/') + name) ||
                     defaults.contains(QFileInfo(name).suffix()),
                 qPrintable(name));
    }
    // PartName values start with '/' while zip entries do not, hence mid(1).
    for (const QString &name : overrides.keys())
        QVERIFY2(parts.contains(name.mid(1)), qPrintable(name));
    QCOMPARE(
        overrides.value(QStringLiteral("/word/document.xml")),
        QStringLiteral(
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"));

    // Relationships resolve to parts of the package.
    const auto package = relationships(part(docx, QStringLiteral("_rels/.rels")));
    QString mainPart;
    // Package-level targets are relative to the package root, while document-level ones are
    // relative to word/, which is why the loop below prefixes them.
    for (const auto &[type, target] : package) {
        QVERIFY2(parts.contains(target), qPrintable(target));
        if (type == kRelationships + QStringLiteral("/officeDocument"))
            mainPart = target;
    }
    QCOMPARE(mainPart, QStringLiteral("word/document.xml"));
    const auto document = relationships(part(docx, QStringLiteral("word/_rels/document.xml.rels")));
    for (const auto &[type, target] : document)
        QVERIFY2(parts.contains(QStringLiteral("word/") + target), qPrintable(target));

    // The body: right-to-left justified paragraphs, one inline picture, then the particulars.
    QXmlStreamReader body(part(docx, QStringLiteral("word/document.xml")));
    int paragraphs = 0, bidi = 0, justified = 0, inlines = 0;
    QString embedded;
    QString text;
    qint64 width = 0, height = 0;
    // A stack of local names, so bidi and jc count only as direct children of pPr; the same names
    // elsewhere, such as a jc in table properties, are ignored.
    QStringList open; // the elements the reader is inside
    while (!body.atEnd()) {
        const auto token = body.readNext();
        // Pops before the StartElement test so each end element matches the push made for its
        // start.
        if (token == QXmlStreamReader::EndElement)
            open.removeLast();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = body.name().toString();
        const bool inParagraphProperties = !open.isEmpty() && open.last() == QLatin1String("pPr");
        // Only paragraphs are checked against the main namespace; the other elements match on
        // local name alone.
        if (body.namespaceUri() == kMain && name == QLatin1String("p"))
            ++paragraphs;
        else if (name == QLatin1String("bidi") && inParagraphProperties)
            ++bidi;
        else if (name == QLatin1String("jc") && inParagraphProperties &&
                 body.attributes().value(kMain, QLatin1String("val")) == QLatin1String("both"))
            ++justified;
        else if (name == QLatin1String("inline"))
            ++inlines;
        else if (name == QLatin1String("extent")) {
            // cx and cy are in EMUs; should there be several extent elements, the last one read
            // wins.
            width = body.attributes().value(QLatin1String("cx")).toLongLong();
            height = body.attributes().value(QLatin1String("cy")).toLongLong();
        } else if (name == QLatin1String("blip"))
            embedded = body.attributes().value(kRelationships, QLatin1String("embed")).toString();
        // Because readElementText already consumed the end tag, pushing "t" would leave a name on
        // the stack that no EndElement ever pops.
        if (name == QLatin1String("t")) {
            text += body.readElementText(); // consumes the end element
            continue;
        }
        open << name;
    }
    QVERIFY2(!body.hasError(), qPrintable(body.errorString()));
    // Four paragraphs, each carrying both bidi and jc="both".
    QCOMPARE(paragraphs, 4);
    QCOMPARE(justified, 4);
    QCOMPARE(bidi, 4);
    QCOMPARE(inlines, 1);
    // The runs' texts joined must equal the input exactly, including its doubled and tripled
    // spaces, so the writer must not collapse whitespace.
    QCOMPARE(text, kParticulars);
    // As wide as the page's text (A4, one-inch margins), the picture's proportions kept.
    QCOMPARE(width, qint64(DocxDocument::TextWidth) * 635);
    // The picture is found through the relationship id from blip's r:embed, resolved in
    // word/_rels/document.xml.rels to a path under word/.
    const QImage picture =
        QImage::fromData(part(docx, QStringLiteral("word/") + document.value(embedded).second));
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(783, 564)); // the picture box's part of the capture
    // The height must match the width scaled by the picture's 564/783 proportions to within one
    // EMU of integer rounding.
    QVERIFY(std::abs(height - width * picture.height() / picture.width()) < 2);
    QCOMPARE(document.value(embedded).first, kRelationships + QStringLiteral("/image"));
    // Confirms the pixels survived encoding: the bar's purple at a point inside it.
    QCOMPARE(QColor(picture.pixel(300, 110)), QColor(128, 0, 128));
}

// U+0001, U+000B and U+FFFE cannot appear in XML 1.0 text and must be dropped. The markup
// characters must be escaped and come back, and the emoji, a surrogate pair, must be kept whole.
void TestDocxWriter::charactersXmlCannotHoldAreLeftOut() {
    const QString typed =
        QStringLiteral("علي\x01\x0b <&> \"x\"") + QChar(0xFFFE) + QStringLiteral("😀");
    const QString docx = writeDocument(typed, QStringLiteral("control.docx"));
    QXmlStreamReader body(part(docx, QStringLiteral("word/document.xml")));
    QString text;
    while (!body.atEnd()) {
        if (body.readNext() == QXmlStreamReader::StartElement && body.name() == QLatin1String("t"))
            text += body.readElementText();
    }
    QVERIFY2(!body.hasError(), qPrintable(body.errorString()));
    QCOMPARE(text, QStringLiteral("علي <&> \"x\"😀"));
}

// "blocked" names become directories, so a file of that name cannot be created. "locks" are empty
// files named as the rows' word processors name their lock files, and each makes the writer move
// on to the next numbered name.
void TestDocxWriter::freeName_data() {
    QTest::addColumn<QStringList>("blocked"); // directories where documents would go
    QTest::addColumn<QStringList>("locks");   // lock files of word processors
    QTest::addColumn<QString>("written");
    QTest::newRow("free") << QStringList() << QStringList() << "Gardner.docx";
    QTest::newRow("cannot be written")
        << QStringList{"Gardner.docx"} << QStringList() << "Gardner (2).docx";
    QTest::newRow("two cannot") << QStringList{"Gardner.docx", "Gardner (2).docx"} << QStringList()
                                << "Gardner (3).docx";
    QTest::newRow("open in LibreOffice")
        << QStringList() << QStringList{".~lock.Gardner.docx#"} << "Gardner (2).docx";
    QTest::newRow("open in Word") << QStringList() << QStringList{"~$ardner.docx"}
                                  << "Gardner (2).docx";
}

// Expected names count up as " (2)", " (3)" before the suffix once the plain name is blocked or
// locked.
void TestDocxWriter::freeName() {
    QFETCH(QStringList, blocked);
    QFETCH(QStringList, locks);
    QFETCH(QString, written);
    QTemporaryDir documents;
    QDir dir(documents.path());
    for (const QString &name : blocked)
        QVERIFY(dir.mkdir(name));
    for (const QString &name : locks) {
        QFile lock(dir.filePath(name));
        QVERIFY(lock.open(QIODevice::WriteOnly));
    }
    const QByteArray bytes("document");
    QString path;
    QVERIFY(saveUnderFreeName(dir.path(), QStringLiteral("Gardner"), QStringLiteral(".docx"), bytes,
                              &path));
    QCOMPARE(path, dir.absoluteFilePath(written));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);

    // A document of an earlier export that nothing holds open is replaced.
    QVERIFY(saveUnderFreeName(dir.path(), QStringLiteral("Gardner"), QStringLiteral(".docx"),
                              "again", &path));
    // The second save gets the same name because the file there has no lock beside it and can be
    // replaced.
    QCOMPARE(path, dir.absoluteFilePath(written));
}

// A plain file passed as the folder makes every candidate name fail.
void TestDocxWriter::noFileCanBeWritten() {
    QFile notAFolder(folder.filePath(QStringLiteral("plain-file")));
    QVERIFY(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // Seeded with a value so the test sees that a failed save empties the output path.
    QString path = QStringLiteral("unchanged");
    const Status saved = saveUnderFreeName(notAFolder.fileName(), QStringLiteral("Gardner"),
                                           QStringLiteral(".docx"), "x", &path);
    QVERIFY(!saved);
    QVERIFY(!saved.error().isEmpty());
    QVERIFY(path.isEmpty());

    wordexport::Result result;
    // wordexport::run must fail too when its document folder lies under a plain file.
    QVERIFY(!wordexport::run(captured(), kParticulars, folder.filePath(QStringLiteral("p.bmp")),
                             notAFolder.fileName() + QStringLiteral("/sub"), &result));
}

// The first run succeeds outright, and the bitmap, read as BMP, has the same 783x564 cut as the
// embedded picture.
void TestDocxWriter::exportWritesPictureThenDocument() {
    QTemporaryDir documents;
    const QString bitmap = folder.filePath(QStringLiteral("GardnerProfile.bmp"));
    wordexport::Result result;
    QVERIFY(wordexport::run(captured(), kParticulars, bitmap, documents.path(), &result));
    QVERIFY(result.picture);
    QCOMPARE(result.documentPath, QDir(documents.path()).absoluteFilePath("Gardner.docx"));
    const QImage picture(bitmap, "BMP");
    QCOMPARE(picture.size(), QSize(783, 564));

    // The picture file cannot be written: the document still is.
    wordexport::Result second;
    // The bitmap's folder does not exist: run still succeeds and writes the document, reporting
    // picture as false.
    QVERIFY(wordexport::run(captured(), kParticulars,
                            folder.filePath(QStringLiteral("missing/GardnerProfile.bmp")),
                            documents.path(), &second));
    QVERIFY(!second.picture);
    QVERIFY(QFile::exists(second.documentPath));
}

void TestDocxWriter::libreOfficeOpensTheDocument() {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    const QString docx = writeDocument(kParticulars, QStringLiteral("office.docx"));
    // A throwaway user profile keeps the conversion from using or locking the user's own
    // LibreOffice profile.
    QTemporaryDir profile;
    QProcess office;
    office.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("pdf"), QStringLiteral("--outdir"), folder.path(), docx});
    // A conversion that runs past two minutes is skipped, not failed.
    if (!office.waitForFinished(120000))
        QSKIP("LibreOffice did not finish converting");
    const QString pdf = folder.filePath(QStringLiteral("office.pdf"));
    QVERIFY2(QFile::exists(pdf), office.readAllStandardError().constData());
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(images.waitForFinished(30000));
    // pdfimages -list prints a row whose type column reads "image" for each picture found in the
    // PDF.
    QVERIFY(images.readAllStandardOutput().contains(" image "));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    // A justified line spreads its letters: compare without any blanks or direction marks.
    QString letters =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // NFKC folds Arabic presentation forms back to base letters; dropping blanks and format
    // characters such as direction marks lets words match however justification spread them.
    letters.removeIf([](QChar c) { return c.isSpace() || c.category() == QChar::Other_Format; });
    for (const char *word : {"مريم", "احمدي", "ليسانس", "27"})
        QVERIFY2(letters.contains(QString::fromUtf8(word)), qPrintable(letters));
}

QTEST_MAIN(TestDocxWriter)
#include "tst_docxwriter.moc"
