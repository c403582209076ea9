/*
 * Builds a .docx report in memory and saves it under the first free numbered name. DocxDocument
 * collects paragraphs and pictures in order. package() renders each OOXML part with
 * QXmlStreamWriter through the Xml helper and encodes the pictures as PNG. It zips everything with
 * libzip through ZipArchive, which writes into a memory buffer and reads the finished archive
 * back. One picture number ties three parts together: the Nth picture is word/media/imageN.png,
 * relationship rIdImageN, and the embed id in the document part. saveUnderFreeName then writes the
 * bytes, skipping names that a word processor marks as open.
 */
#include "report/docxwriter.h"

#include "report/wholefile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <zip.h>

#include <memory>

namespace kelvane::report {

namespace {

// saveUnderFreeName tries the plain name, then numbered names up to this one, before giving up.
constexpr int MaxNumberedNames = 99;
// A twip is 1/1440 inch and an EMU is 1/914400 inch, so one twip is 635 EMU. Drawing sizes are in
// EMU, while page sizes are in twips.
constexpr qint64 EmuPerTwip = 635;

const QString kMain =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPackageRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kDrawing =
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kDrawingMain =
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPicture = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

// XML 1.0 has no place for most control characters; a name typed with one must not make the
// whole document unreadable.
QString xmlText(const QString &text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A high surrogate is kept only together with the low one after it; both are copied and
        // the index moves past the pair.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (u == u'\t' || (u >= 0x20 && u < 0xD800) || (u >= 0xE000 && u <= 0xFFFD)) {
            result += c;
        }
    }
    return result;
}

// Holds a writer and the bytes it writes into. m_bytes is declared before m_writer because members
// are built in declaration order, and the writer is given the array's address in the constructor.
class Xml {
public:
    // Each part opens with an XML 1.0 declaration marked standalone.
    Xml() : m_writer(&m_bytes) { m_writer.writeStartDocument(QStringLiteral("1.0"), true); }
    QXmlStreamWriter *operator->() { return &m_writer; }
    // writeEndDocument closes any elements still open before the bytes are returned.
    QByteArray finish() {
        m_writer.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_writer;
};

// Writes one Relationship element. Ids must be unique within their relationships part, and the
// target is resolved relative to the part that owns the relationships.
void relationship(Xml &xml, const QString &id, const QString &type, const QString &target) {
    xml->writeStartElement(QStringLiteral("Relationship"));
    xml->writeAttribute(QStringLiteral("Id"), id);
    xml->writeAttribute(QStringLiteral("Type"), type);
    xml->writeAttribute(QStringLiteral("Target"), target);
    xml->writeEndElement();
}

// The package's root relationships: rId1 points at the main document and rId2 at the core
// properties. Both targets must match the names package() gives those parts.
QByteArray packageRelationships() {
    Xml xml;
    xml->writeDefaultNamespace(kPackageRelationships);
    xml->writeStartElement(kPackageRelationships, QStringLiteral("Relationships"));
    relationship(xml, QStringLiteral("rId1"), kRelationships + QStringLiteral("/officeDocument"),
                 QStringLiteral("word/document.xml"));
    relationship(xml, QStringLiteral("rId2"),
                 QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/"
                                "metadata/core-properties"),
                 QStringLiteral("docProps/core.xml"));
    xml->writeEndElement();
    return xml.finish();
}

QByteArray coreProperties() {
    const QString cp =
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString dcterms = QStringLiteral("http://purl.org/dc/terms/");
    const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    Xml xml;
    xml->writeNamespace(cp, QStringLiteral("cp"));
    xml->writeNamespace(dc, QStringLiteral("dc"));
    xml->writeNamespace(dcterms, QStringLiteral("dcterms"));
    xml->writeNamespace(xsi, QStringLiteral("xsi"));
    xml->writeStartElement(cp, QStringLiteral("coreProperties"));
    xml->writeTextElement(dc, QStringLiteral("title"), QStringLiteral("Gardner"));
    xml->writeTextElement(dc, QStringLiteral("creator"), QStringLiteral("Kelvane"));
    xml->writeStartElement(dcterms, QStringLiteral("created"));
    xml->writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
    // The created time is the current moment in UTC, in ISO format, as the W3CDTF type asks.
    xml->writeCharacters(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    xml->writeEndElement();
    xml->writeEndElement();
    return xml.finish();
}

// Persian text in a Naskh face by default, right to left.
QByteArray styles() {
    Xml xml;
    xml->writeNamespace(kMain, QStringLiteral("w"));
    xml->writeStartElement(kMain, QStringLiteral("styles"));
    xml->writeStartElement(kMain, QStringLiteral("docDefaults"));
    xml->writeStartElement(kMain, QStringLiteral("rPrDefault"));
    xml->writeStartElement(kMain, QStringLiteral("rPr"));
    xml->writeEmptyElement(kMain, QStringLiteral("rFonts"));
    xml->writeAttribute(kMain, QStringLiteral("ascii"), QStringLiteral("Times New Roman"));
    xml->writeAttribute(kMain, QStringLiteral("hAnsi"), QStringLiteral("Times New Roman"));
    xml->writeAttribute(kMain, QStringLiteral("cs"), QStringLiteral("B Nazanin"));
    xml->writeEmptyElement(kMain, QStringLiteral("sz"));
    // Sizes are in half points: 24 is 12 pt for Latin text and 28 is 14 pt for complex-script text
    // such as Persian.
    xml->writeAttribute(kMain, QStringLiteral("val"), QStringLiteral("24"));
    xml->writeEmptyElement(kMain, QStringLiteral("szCs"));
    xml->writeAttribute(kMain, QStringLiteral("val"), QStringLiteral("28"));
    xml->writeEmptyElement(kMain, QStringLiteral("lang"));
    xml->writeAttribute(kMain, QStringLiteral("val"), QStringLiteral("en-US"));
    xml->writeAttribute(kMain, QStringLiteral("bidi"), QStringLiteral("fa-IR"));
    xml->writeEndElement(); // rPr
    xml->writeEndElement(); // rPrDefault
    xml->writeEndElement(); // docDefaults
    xml->writeEndElement(); // styles
    return xml.finish();
}

// Writes entries into a zip archive held in memory.
class ZipArchive {
public:
    // The archive is opened on an empty memory source. If that fails, the source is freed and both
    // pointers stay null, so every later add or finish reports m_error.
    ZipArchive() {
        zip_error_init(&m_error);
        m_source = zip_source_buffer_create(nullptr, 0, 0, &m_error);
        if (m_source)
            m_archive = zip_open_from_source(m_source, ZIP_TRUNCATE, &m_error);
        if (m_source && !m_archive) {
            zip_source_free(m_source);
            m_source = nullptr;
        }
        // zip_open_from_source takes the source over, and closing the archive would free it.
        // Keeping it adds a reference, so finish can still read the written bytes back.
        if (m_archive)
            zip_source_keep(m_source); // read back after the archive is closed
    }
    // An archive not yet closed is discarded without writing. The source is freed either way,
    // which drops the extra reference.
    ~ZipArchive() {
        if (m_archive)
            zip_discard(m_archive);
        if (m_source)
            zip_source_free(m_source);
        zip_error_fini(&m_error);
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    Status add(const QString &name, const QByteArray &data) {
        if (!m_archive)
            return failure();
        // zip_source_buffer doesn't copy, and libzip reads the bytes only at zip_close. A copy
        // therefore stays in m_kept for the archive's whole life.
        m_kept.append(data); // libzip reads the bytes when the archive is written
        zip_source_t *entry =
            zip_source_buffer(m_archive, m_kept.last().constData(), m_kept.last().size(), 0);
        if (!entry)
            return failure(zip_get_error(m_archive));
        const zip_int64_t index =
            zip_file_add(m_archive, name.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source refused by zip_file_add still belongs to the caller, so it is freed here.
            zip_source_free(entry);
            return failure(zip_get_error(m_archive));
        }
        // Compression level 0 asks libzip for its default deflate level.
        zip_set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        return Status::success();
    }

    Status finish(QByteArray *bytes) {
        if (!m_archive)
            return failure();
        // zip_close writes every entry into the memory source. m_archive is cleared only after a
        // successful close, so a failed close leaves the archive for the destructor to discard.
        if (zip_close(m_archive) < 0) {
            const Status failed = failure(zip_get_error(m_archive));
            return failed;
        }
        m_archive = nullptr;
        if (zip_source_open(m_source) < 0)
            return failure(zip_source_error(m_source));
        // The size is found by seeking to the end. A negative size or a short read returns a
        // failure instead of success.
        zip_source_seek(m_source, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(m_source);
        zip_source_seek(m_source, 0, SEEK_SET);
        bytes->resize(qsizetype(std::max<zip_int64_t>(size, 0)));
        const zip_int64_t read = zip_source_read(m_source, bytes->data(), bytes->size());
        zip_source_close(m_source);
        if (size < 0 || read != size)
            return failure(zip_source_error(m_source));
        return Status::success();
    }

private:
    // When no libzip error is given, the m_error filled in by the constructor is used.
    Status failure(zip_error_t *error = nullptr) {
        return Status::failure(
            QString::fromLocal8Bit(zip_error_strerror(error ? error : &m_error)));
    }

    zip_error_t m_error;
    zip_source_t *m_source = nullptr;
    zip_t *m_archive = nullptr;
    QList<QByteArray> m_kept;
};

// Word and LibreOffice leave a lock file beside a document they hold open.
bool heldOpen(const QDir &folder, const QString &name) {
    // For "report.docx" this looks for ".~lock.report.docx#", "~$eport.docx" and "~$port.docx".
    // Any one of them marks the name as held, and saveUnderFreeName moves on to the next number.
    return folder.exists(QStringLiteral(".~lock.") + name + QLatin1Char('#')) ||
           folder.exists(QStringLiteral("~$") + name.mid(1)) ||
           folder.exists(QStringLiteral("~$") + name.mid(2));
}

} // namespace

void DocxDocument::addParagraph(const QString &text) {
    // A picture index of -1 marks a text paragraph.
    m_paragraphs.append({text, -1});
}

void DocxDocument::addPicture(const QImage &picture) {
    m_pictures.append(picture);
    // The paragraph refers to the picture by index, so each picture appears where it was added
    // among the paragraphs.
    m_paragraphs.append({QString(), int(m_pictures.size() - 1)});
}

QByteArray DocxDocument::contentTypes() const {
    const QString types =
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
    Xml xml;
    xml->writeDefaultNamespace(types);
    xml->writeStartElement(types, QStringLiteral("Types"));
    // Defaults give content types by file extension, which covers every PNG picture whatever its
    // number.
    const std::pair<const char *, const char *> defaults[] = {
        {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
        {"xml", "application/xml"},
        {"png", "image/png"}};
    for (const auto &[extension, type] : defaults) {
        xml->writeEmptyElement(QStringLiteral("Default"));
        xml->writeAttribute(QStringLiteral("Extension"), QString::fromLatin1(extension));
        xml->writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
    }
    // These three parts share the xml extension with other parts, so each is given its own content
    // type by name.
    const std::pair<const char *, const char *> overrides[] = {
        {"/word/document.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
        {"/word/styles.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
        {"/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"}};
    for (const auto &[part, type] : overrides) {
        xml->writeEmptyElement(QStringLiteral("Override"));
        xml->writeAttribute(QStringLiteral("PartName"), QString::fromLatin1(part));
        xml->writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
    }
    xml->writeEndElement();
    return xml.finish();
}

QByteArray DocxDocument::documentRelationships() const {
    Xml xml;
    xml->writeDefaultNamespace(kPackageRelationships);
    xml->writeStartElement(kPackageRelationships, QStringLiteral("Relationships"));
    relationship(xml, QStringLiteral("rIdStyles"), kRelationships + QStringLiteral("/styles"),
                 QStringLiteral("styles.xml"));
    // Picture i (counting from 0) gets rIdImage(i+1) and media/image(i+1).png, the same numbers
    // that documentPart and package use; the target is relative to word/.
    for (int i = 0; i < m_pictures.size(); ++i)
        relationship(xml, QStringLiteral("rIdImage%1").arg(i + 1),
                     kRelationships + QStringLiteral("/image"),
                     QStringLiteral("media/image%1.png").arg(i + 1));
    xml->writeEndElement();
    return xml.finish();
}

QByteArray DocxDocument::documentPart() const {
    Xml xml;
    xml->writeNamespace(kMain, QStringLiteral("w"));
    xml->writeNamespace(kRelationships, QStringLiteral("r"));
    xml->writeNamespace(kDrawing, QStringLiteral("wp"));
    xml->writeNamespace(kDrawingMain, QStringLiteral("a"));
    xml->writeNamespace(kPicture, QStringLiteral("pic"));
    auto value = [&](const QString &element, const QString &val) {
        xml->writeEmptyElement(kMain, element);
        xml->writeAttribute(kMain, QStringLiteral("val"), val);
    };
    auto extent = [&](const QString &ns, const QString &element, qint64 cx, qint64 cy) {
        xml->writeEmptyElement(ns, element);
        xml->writeAttribute(QStringLiteral("cx"), QString::number(cx));
        xml->writeAttribute(QStringLiteral("cy"), QString::number(cy));
    };

    xml->writeStartElement(kMain, QStringLiteral("document"));
    xml->writeStartElement(kMain, QStringLiteral("body"));
    // Every paragraph is right to left and justified. A text paragraph with empty text becomes an
    // empty paragraph, showing as a blank line.
    for (const Paragraph &paragraph : m_paragraphs) {
        xml->writeStartElement(kMain, QStringLiteral("p"));
        xml->writeStartElement(kMain, QStringLiteral("pPr"));
        xml->writeEmptyElement(kMain, QStringLiteral("bidi"));
        value(QStringLiteral("jc"), QStringLiteral("both"));
        xml->writeEndElement(); // pPr
        if (paragraph.picture >= 0) {
            const QImage &picture = m_pictures.at(paragraph.picture);
            // Pictures are as wide as the text area and keep their aspect ratio: an 800×600 image
            // gets cy = cx × 600 / 800, three quarters of cx. A zero-width image gets height 0
            // rather than a division by zero.
            const qint64 cx = DocxDocument::TextWidth * EmuPerTwip;
            const qint64 cy = picture.width() > 0 ? cx * picture.height() / picture.width() : 0;
            // One-based, matching the relationship id and media name built in the other parts.
            const QString number = QString::number(paragraph.picture + 1);
            xml->writeStartElement(kMain, QStringLiteral("r"));
            xml->writeStartElement(kMain, QStringLiteral("drawing"));
            xml->writeStartElement(kDrawing, QStringLiteral("inline"));
            for (const char *distance : {"distT", "distB", "distL", "distR"})
                xml->writeAttribute(QString::fromLatin1(distance), QStringLiteral("0"));
            extent(kDrawing, QStringLiteral("extent"), cx, cy);
            xml->writeEmptyElement(kDrawing, QStringLiteral("docPr"));
            xml->writeAttribute(QStringLiteral("id"), number);
            xml->writeAttribute(QStringLiteral("name"), QStringLiteral("Picture ") + number);
            xml->writeStartElement(kDrawing, QStringLiteral("cNvGraphicFramePr"));
            xml->writeEmptyElement(kDrawingMain, QStringLiteral("graphicFrameLocks"));
            xml->writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
            xml->writeEndElement();
            xml->writeStartElement(kDrawingMain, QStringLiteral("graphic"));
            xml->writeStartElement(kDrawingMain, QStringLiteral("graphicData"));
            xml->writeAttribute(QStringLiteral("uri"), kPicture);
            xml->writeStartElement(kPicture, QStringLiteral("pic"));
            xml->writeStartElement(kPicture, QStringLiteral("nvPicPr"));
            xml->writeEmptyElement(kPicture, QStringLiteral("cNvPr"));
            xml->writeAttribute(QStringLiteral("id"), number);
            xml->writeAttribute(QStringLiteral("name"), QStringLiteral("image%1.png").arg(number));
            xml->writeEmptyElement(kPicture, QStringLiteral("cNvPicPr"));
            xml->writeEndElement(); // nvPicPr
            xml->writeStartElement(kPicture, QStringLiteral("blipFill"));
            xml->writeEmptyElement(kDrawingMain, QStringLiteral("blip"));
            // This embed id must equal the id written by documentRelationships, or the picture's
            // bytes can't be found.
            xml->writeAttribute(kRelationships, QStringLiteral("embed"),
                                QStringLiteral("rIdImage") + number);
            xml->writeStartElement(kDrawingMain, QStringLiteral("stretch"));
            xml->writeEmptyElement(kDrawingMain, QStringLiteral("fillRect"));
            xml->writeEndElement(); // stretch
            xml->writeEndElement(); // blipFill
            xml->writeStartElement(kPicture, QStringLiteral("spPr"));
            xml->writeStartElement(kDrawingMain, QStringLiteral("xfrm"));
            xml->writeEmptyElement(kDrawingMain, QStringLiteral("off"));
            xml->writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
            xml->writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
            extent(kDrawingMain, QStringLiteral("ext"), cx, cy);
            xml->writeEndElement(); // xfrm
            xml->writeStartElement(kDrawingMain, QStringLiteral("prstGeom"));
            xml->writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
            xml->writeEmptyElement(kDrawingMain, QStringLiteral("avLst"));
            xml->writeEndElement(); // prstGeom
            xml->writeEndElement(); // spPr
            xml->writeEndElement(); // pic
            xml->writeEndElement(); // graphicData
            xml->writeEndElement(); // graphic
            xml->writeEndElement(); // inline
            xml->writeEndElement(); // drawing
            xml->writeEndElement(); // r
        } else if (!paragraph.text.isEmpty()) {
            xml->writeStartElement(kMain, QStringLiteral("r"));
            xml->writeStartElement(kMain, QStringLiteral("rPr"));
            xml->writeEmptyElement(kMain, QStringLiteral("rtl"));
            xml->writeEndElement();
            // Line ends become breaks before the characters XML cannot hold are dropped.
            QString text = paragraph.text;
            // CRLF is folded first so it becomes one break, not two; a lone CR then becomes a
            // newline as well.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const QStringList lines = text.split(QLatin1Char('\n'));
            // Each line after the first is preceded by a w:br, so "a\nb" gives a, a break, then b
            // within one paragraph.
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    xml->writeEmptyElement(kMain, QStringLiteral("br"));
                xml->writeStartElement(kMain, QStringLiteral("t"));
                // preserve keeps leading and trailing spaces that XML readers could otherwise
                // drop.
                xml->writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                xml->writeCharacters(xmlText(lines.at(i)));
                xml->writeEndElement();
            }
            xml->writeEndElement(); // r
        }
        xml->writeEndElement(); // p
    }
    xml->writeStartElement(kMain, QStringLiteral("sectPr"));
    xml->writeEmptyElement(kMain, QStringLiteral("pgSz"));
    xml->writeAttribute(kMain, QStringLiteral("w"), QString::number(PageWidth));
    xml->writeAttribute(kMain, QStringLiteral("h"), QString::number(PageHeight));
    xml->writeEmptyElement(kMain, QStringLiteral("pgMar"));
    // All four margins are Margin twips, while the header and footer distances are fixed.
    for (const char *side : {"top", "right", "bottom", "left"})
        xml->writeAttribute(kMain, QString::fromLatin1(side), QString::number(Margin));
    for (const char *edge : {"header", "footer"})
        xml->writeAttribute(kMain, QString::fromLatin1(edge), QStringLiteral("708"));
    xml->writeAttribute(kMain, QStringLiteral("gutter"), QStringLiteral("0"));
    // A section-level bidi lays the page out right to left.
    xml->writeEmptyElement(kMain, QStringLiteral("bidi"));
    xml->writeEndElement(); // sectPr
    xml->writeEndElement(); // body
    xml->writeEndElement(); // document
    return xml.finish();
}

Status DocxDocument::package(QByteArray *bytes) const {
    bytes->clear();
    ZipArchive zip;
    // Parts are added in this fixed order. The first failing add, like a failing picture below,
    // stops the packaging and returns its Status.
    const std::pair<QString, QByteArray> parts[] = {
        {QStringLiteral("[Content_Types].xml"), contentTypes()},
        {QStringLiteral("_rels/.rels"), packageRelationships()},
        {QStringLiteral("docProps/core.xml"), coreProperties()},
        {QStringLiteral("word/document.xml"), documentPart()},
        {QStringLiteral("word/styles.xml"), styles()},
        {QStringLiteral("word/_rels/document.xml.rels"), documentRelationships()}};
    for (const auto &[name, data] : parts) {
        if (const Status added = zip.add(name, data); !added)
            return added;
    }
    for (int i = 0; i < m_pictures.size(); ++i) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Each picture is encoded as PNG in memory, matching the png content type and the .png
        // media names.
        if (!m_pictures.at(i).save(&buffer, "PNG"))
            return Status::failure(QStringLiteral("تصوير ذخيره نشد"));
        if (const Status added = zip.add(QStringLiteral("word/media/image%1.png").arg(i + 1), png);
            !added)
            return added;
    }
    return zip.finish(bytes);
}

Status saveUnderFreeName(const QString &folder, const QString &base, const QString &suffix,
                         const QByteArray &bytes, QString *written) {
    // written is cleared first and set only when a write succeeds.
    written->clear();
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return Status::failure(
            QStringLiteral("پوشه %1 ساخته نشد").arg(QDir::toNativeSeparators(folder)));
    QString firstError;
    for (int number = 1; number <= MaxNumberedNames; ++number) {
        // Names go base+suffix first, then "base (2)suffix" and so on up to 99: with base "Report"
        // and suffix ".docx", number 3 gives "Report (3).docx".
        const QString name = number == 1
                                 ? base + suffix
                                 : QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(suffix);
        // A name that looks open in a word processor is skipped without any write attempt.
        if (heldOpen(dir, name))
            continue;
        const QString path = dir.absoluteFilePath(name);
        const Status saved = writeWholeFile(path, [&](QIODevice *device, bool *) {
            return device->write(bytes) == bytes.size() ? Status::success()
                                                        : Status::failure(device->errorString());
        });
        if (saved) {
            *written = path;
            return saved;
        }
        // Only the first write error is kept for the final message. If every name was skipped as
        // held open there is none, and the "no free file" text is returned instead.
        if (firstError.isEmpty())
            firstError = saved.error();
    }
    return Status::failure(firstError.isEmpty() ? QStringLiteral("فايل آزادي پيدا نشد")
                                                : firstError);
}

} // namespace kelvane::report
