#include "data/schema.h"

#include "common/questionnaire.h"

#include <QFile>

namespace kelvane::schema {

namespace {
// Every table gets the order key first, as its integer primary key, then each field as a text
// column that can't be null and starts empty. For example createTable("QUS", {"ID", "QU"}) gives
// CREATE TABLE "QUS" (<quoted order key> INTEGER PRIMARY KEY, "ID" TEXT NOT NULL DEFAULT '', "QU"
// TEXT NOT NULL DEFAULT '').
QString createTable(const QString &table, const QStringList &fields) {
    QStringList columns{quoted(OrderKey) + QStringLiteral(" INTEGER PRIMARY KEY")};
    for (const QString &field : fields)
        columns << quoted(field) + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoted(table), columns.join(QStringLiteral(", ")));
}

// The index is named after its table and field joined by an underscore, so ("IDE", "Code") gives
// CREATE INDEX "IDE_Code" ON "IDE" ("Code").
QString createIndex(const QString &table, const QString &field) {
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(quoted(table + QLatin1Char('_') + field), quoted(table), quoted(field));
}

// Makes an SQL string literal by doubling each single quote, so it's becomes 'it''s' and text from
// the resource can't end the literal early.
QString literal(const QString &text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The eighty statements ship as a resource: "number<TAB>statement" per line.
QStringList statementInserts() {
    // A resource that can't be opened yields no inserts rather than a failure, and QUS is then
    // left empty.
    QFile file(QStringLiteral(":/kelvane/statements.tsv"));
    QStringList inserts;
    if (!file.open(QIODevice::ReadOnly))
        return inserts;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Lines with no tab, or with the tab first (an empty number), are skipped; this also drops
        // the empty piece after a final newline. trimmed() removes a carriage return left by CRLF
        // line ends.
        if (tab <= 0)
            continue;
        // Both the number and the statement go in as quoted text, matching the TEXT columns of
        // QUS.
        inserts << QStringLiteral("INSERT INTO \"QUS\" (\"ID\", \"QU\") VALUES (%1, %2)")
                       .arg(literal(line.left(tab).trimmed()),
                            literal(line.mid(tab + 1).trimmed()));
    }
    return inserts;
}
} // namespace

// Quotes an identifier by doubling each double quote inside it: a"b becomes "a""b". Every table,
// column and index name passes through here.
QString quoted(const QString &identifier) {
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QStringList scoreFields() {
    return {QStringLiteral("zabani"),   QStringLiteral("manteghi"),  QStringLiteral("fazaee"),
            QStringLiteral("badani"),   QStringLiteral("meynfardi"), QStringLiteral("daronfardi"),
            QStringLiteral("mouzical"), QStringLiteral("tabeatgara")};
}

QStringList ideFields() {
    QStringList fields{QStringLiteral("Code"), QStringLiteral("FName"),  QStringLiteral("LName"),
                       QStringLiteral("Sen"),  QStringLiteral("Tahsil"), QStringLiteral("Date"),
                       QStringLiteral("Time"), QStringLiteral("Taahol"), QStringLiteral("Jens"),
                       QStringLiteral("Group")};
    // Ten person fields followed by the eight score fields, giving eighteen columns besides the
    // order key.
    return fields + scoreFields();
}

// Code, then one column per statement named by its number: "1", "2", and so on up to
// StatementCount.
QStringList answerFields() {
    QStringList fields{QStringLiteral("Code")};
    for (int n = 1; n <= questionnaire::StatementCount; ++n)
        fields << QString::number(n);
    return fields;
}

QStringList qusFields() {
    return {QStringLiteral("ID"), QStringLiteral("QU")};
}

QStringList themeFields() {
    return {QStringLiteral("Name"), QStringLiteral("Adress"), QStringLiteral("T1"),
            QStringLiteral("T2"),   QStringLiteral("T3"),     QStringLiteral("T4"),
            QStringLiteral("T5"),   QStringLiteral("T6"),     QStringLiteral("Check1")};
}

// Any kind other than Main maps to the settings file's name.
QString fileName(FileKind kind) {
    return kind == FileKind::Main ? QStringLiteral("DBKelvane.mdb") : QStringLiteral("Theme.skn");
}

QStringList tables(FileKind kind) {
    if (kind == FileKind::Main)
        return {QStringLiteral("IDE"), QStringLiteral("Answer"), QStringLiteral("QUS")};
    return {QStringLiteral("Theme")};
}

QStringList createStatements(FileKind kind) {
    QStringList statements{QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId),
                           QStringLiteral("PRAGMA user_version = %1").arg(Version)};
    if (kind == FileKind::Main) {
        const QString ide = QStringLiteral("IDE"), answer = QStringLiteral("Answer");
        statements << createTable(ide, ideFields()) << createTable(answer, answerFields())
                   << createTable(QStringLiteral("QUS"), qusFields())
                   << createIndex(ide, QStringLiteral("Code"))
                   << createIndex(ide, QStringLiteral("FName"))
                   << createIndex(ide, QStringLiteral("LName"))
                   << createIndex(ide, QStringLiteral("Group"))
                   << createIndex(answer, QStringLiteral("Code"))
                   << createIndex(QStringLiteral("QUS"), QStringLiteral("ID"));
        // These inserts follow the CREATE of QUS in the list; with an unreadable resource nothing
        // is added.
        statements << statementInserts();
    } else {
        // The settings file starts with one Theme row whose Check1 is '0' and whose other columns
        // take their empty default.
        statements << createTable(QStringLiteral("Theme"), themeFields())
                   << QStringLiteral("INSERT INTO \"Theme\" (\"Check1\") VALUES ('0')");
    }
    return statements;
}

} // namespace kelvane::schema
