/*
 * Implements the data control on top of the shared connections that Database hands out. open()
 * acquires a connection, reads the table's column list without the order-key column and loads the
 * first row; every later read builds its SQL from the current filter through whereClause and
 * bindFilter, so the filter's parameter always sits at position 0, ahead of any others. Read
 * statements are cached per SQL text and reused, while update and deleteCurrent run one-off
 * queries. The current row lives in m_currentKey, m_isNew, m_values and m_modified, and
 * m_cachedCount holds the visible row count until a refresh or filter change resets it to -1.
 */
#include "data/datacontrol.h"

#include "data/database.h"
#include "data/schema.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kelvane {

namespace {
// The error returned when an UPDATE or DELETE by key touches no row, meaning the row left the file
// after this control read it.
QString rowVanished() {
    return QStringLiteral("اين رديف ديگر در بانک اطلاعات نيست");
}
} // namespace

DataControl::DataControl(const QString &filePath, const QString &table, QObject *parent)
    : QObject(parent), m_filePath(filePath), m_table(table) {}

// The cached statements are dropped before the connection is released, so no prepared query still
// uses it if this was the last holder.
DataControl::~DataControl() {
    m_statements.clear();
    if (!m_connection.isEmpty())
        Database::release(m_connection);
}

// A call on an already open control succeeds without reading anything again. A failed call stores
// its reason in m_openError, which notOpen() reports from then on.
Status DataControl::open() {
    if (isOpen())
        return Status::success();
    QString connection;
    Status status = Database::acquire(m_filePath, &connection);
    if (!status) {
        m_openError = status.error();
        return status;
    }
    QSqlQuery columns(Database::connection(connection));
    if (!columns.exec(QStringLiteral("PRAGMA table_info(%1)").arg(schema::quoted(m_table)))) {
        status = Status::failure(Database::errorText(columns.lastError()));
    } else {
        while (columns.next()) {
            const QString name = columns.value(1).toString();
            // The order-key column is never a field, so m_fields holds only the other columns in
            // table order, and m_fieldIndex maps each lower-cased name to its position there.
            if (name.compare(schema::OrderKey, Qt::CaseInsensitive) == 0)
                continue;
            m_fieldIndex.insert(name.toLower(), int(m_fields.size()));
            m_fields << name;
        }
        if (m_fields.isEmpty())
            status = Status::failure(QStringLiteral("جدول %1 پيدا نشد").arg(m_table));
    }
    columns = QSqlQuery();
    if (!status) {
        m_fields.clear();
        m_fieldIndex.clear();
        // On failure the connection is handed back and the field lists are emptied. m_connection
        // stays empty, so isOpen() remains false.
        Database::release(connection);
        m_openError = status.error();
        return status;
    }
    m_connection = connection;
    m_openError.clear();
    // refresh() clears any filter and reads the first row, so open() returns the result of that
    // first read.
    return refresh();
}

// The lookup ignores case: "Name" and "NAME" both find a column stored as "name".
int DataControl::fieldIndex(const QString &name) const {
    return m_fieldIndex.value(name.toLower(), -1);
}

Status DataControl::fail(const QString &error) {
    return Status::failure(error);
}

Status DataControl::notOpen() const {
    // The reason the file could not be opened, so every later step reports it.
    return Status::failure(m_openError.isEmpty() ? QStringLiteral("بانک اطلاعات باز نيست")
                                                 : m_openError);
}

// The statement is prepared forward-only because every reader steps through its results once. If
// prepare fails, the cache entry that operator[] created is removed so a later call can retry, and
// the caller gets m_unprepared, which it must not run once *status reports the failure.
QSqlQuery &DataControl::prepared(const QString &sql, Status *status) {
    // Statements are prepared once per control and reused: filters and counts run often.
    auto &slot = m_statements[sql];
    if (!slot) {
        auto query = std::make_shared<QSqlQuery>(Database::connection(m_connection));
        query->setForwardOnly(true);
        if (!query->prepare(sql)) {
            *status = Status::failure(Database::errorText(query->lastError()));
            m_statements.remove(sql);
            return m_unprepared;
        }
        slot = query;
    }
    *status = Status::success();
    return *slot;
}

// With a filter on field F and the condition C, the result is " WHERE <quoted F> = ? AND C". The
// filter's placeholder comes first, which is why every caller binds the filter before its own
// values.
QString DataControl::whereClause(const QString &condition) const {
    QStringList conditions;
    if (m_filterField)
        conditions << QStringLiteral("%1 = ?").arg(schema::quoted(*m_filterField));
    if (!condition.isEmpty())
        conditions << condition;
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// Returns 1 after binding the filter at position 0, or 0 when there is no filter. Either way the
// result is the first free position for the caller's parameters.
int DataControl::bindFilter(QSqlQuery &query) const {
    if (!m_filterField)
        return 0;
    query.bindValue(0, m_filterValue);
    return 1;
}

// The column is quoted in the table's own spelling, not the caller's. On a closed control
// m_fieldIndex is empty, so every name fails.
Status DataControl::quotedField(const QString &name, QString *column) const {
    const int index = fieldIndex(name);
    if (!isOpen() || index < 0)
        return Status::failure(QStringLiteral("فيلد %1 در جدول %2 نيست").arg(name, m_table));
    *column = schema::quoted(m_fields.at(index));
    return Status::success();
}

// The current row is cleared first, so on a closed file, a failed query or an empty view the
// control ends with no current row and empty values. currentRowChanged is emitted in every case.
Status DataControl::loadOne(bool last) {
    m_isNew = false;
    m_modified.clear();
    m_currentKey.reset();
    m_values.fill(QString(), m_fields.size());
    if (!isOpen()) {
        emit currentRowChanged();
        return notOpen();
    }
    // The key is selected as column 0, so field i is read from column i+1. Passing last selects
    // DESC order, and LIMIT 1 then returns the row with the highest key.
    QStringList columns{schema::quoted(schema::OrderKey)};
    for (const QString &name : m_fields)
        columns << schema::quoted(name);
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 %5 LIMIT 1")
                            .arg(columns.join(QLatin1Char(',')), schema::quoted(m_table),
                                 whereClause(), schema::quoted(schema::OrderKey),
                                 last ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    Status status;
    QSqlQuery &query = prepared(sql, &status);
    if (status) {
        bindFilter(query);
        if (!query.exec()) {
            status = Status::failure(Database::errorText(query.lastError()));
        } else if (query.next()) {
            m_currentKey = query.value(0).toLongLong();
            for (int i = 0; i < m_fields.size(); ++i)
                m_values[i] = query.value(i + 1).toString();
        }
        // finish() ends the read on the cached statement so it can be run again later.
        query.finish();
    }
    emit currentRowChanged();
    return status;
}

// Setting the count to -1 makes the next count() query the file again.
Status DataControl::refresh() {
    m_filterField.reset();
    m_filterValue.clear();
    m_cachedCount = -1;
    return loadOne(false);
}

// The filter keeps the table's spelling of the field, so a filter given as "NAME" matches the
// column stored as "name".
Status DataControl::setFilter(const QString &field, const QString &value) {
    const int index = fieldIndex(field);
    if (index < 0) {
        // The view stays under its previous filter; the unknown field is the error to report.
        const QString unknown = QStringLiteral("فيلد %1 در جدول %2 نيست").arg(field, m_table);
        // The current row is read again under the previous filter, which is left unchanged. If
        // that read also fails, its error follows the unknown-field message on a new line.
        const Status reloaded = loadOne(false);
        return fail(reloaded ? unknown : unknown + QLatin1Char('\n') + reloaded.error());
    }
    m_filterField = m_fields.at(index);
    m_filterValue = value;
    m_cachedCount = -1;
    return loadOne(false);
}

int DataControl::rowCount() {
    qint64 rows = 0;
    // A failed count reads as no rows here; callers that must tell the two apart use count().
    return count(&rows) ? int(rows) : 0;
}

// A cached count is returned without querying. Only this control's own inserts and deletes adjust
// it, so rows written through other controls show only after refresh() or setFilter().
Status DataControl::count(qint64 *count) {
    *count = 0;
    if (m_cachedCount >= 0) {
        *count = m_cachedCount;
        return Status::success();
    }
    if (!isOpen())
        return notOpen();
    Status status;
    QSqlQuery &query = prepared(
        QStringLiteral("SELECT count(*) FROM %1%2").arg(schema::quoted(m_table), whereClause()),
        &status);
    if (!status)
        return status;
    bindFilter(query);
    if (!query.exec() || !query.next()) {
        status = Status::failure(Database::errorText(query.lastError()));
        query.finish();
        return status;
    }
    m_cachedCount = query.value(0).toInt();
    query.finish();
    *count = m_cachedCount;
    return Status::success();
}

Status DataControl::moveFirst() {
    return loadOne(false);
}
Status DataControl::moveLast() {
    return loadOne(true);
}

// Unsaved edits to the previous row are discarded without being written.
void DataControl::addNew() {
    m_currentKey.reset();
    m_isNew = true;
    m_values.fill(QString(), m_fields.size());
    m_modified.clear();
    emit currentRowChanged();
}

QString DataControl::field(const QString &name) const {
    const int index = fieldIndex(name);
    return index < 0 || index >= m_values.size() ? QString() : m_values.at(index);
}

// An unknown field, no current row, or an unchanged value does nothing and emits nothing, so
// m_modified only ever holds real changes.
void DataControl::setField(const QString &name, const QString &value) {
    const int index = fieldIndex(name);
    if (index < 0 || !hasCurrentRow() || m_values.at(index) == value)
        return;
    m_values[index] = value;
    m_modified.insert(index);
    emit fieldChanged(m_fields.at(index), value);
}

DataControl::Snapshot DataControl::snapshot() const {
    return Snapshot{m_currentKey, m_isNew, m_values, m_modified, m_cachedCount};
}

// The restore emits currentRowChanged so bound controls show the restored values.
void DataControl::restore(const Snapshot &state) {
    m_currentKey = state.key;
    m_isNew = state.isNew;
    m_values = state.values;
    m_modified = state.modified;
    m_cachedCount = state.cachedCount;
    emit currentRowChanged();
}

// An existing row with no changes returns success without any SQL. A new row is always inserted,
// even when no field was set.
Status DataControl::update() {
    if (!isOpen())
        return notOpen();
    if (!hasCurrentRow())
        return fail(QStringLiteral("رديفي براي ذخيره وجود ندارد"));
    if (!m_isNew && m_modified.isEmpty())
        return Status::success();

    // The snapshot is taken before writing, so a rollback brings back the row as it was, including
    // m_isNew for an insert and its pending changes.
    const Snapshot before = snapshot();
    QSqlQuery query(Database::connection(m_connection));
    if (m_isNew) {
        QStringList columns, marks;
        for (const QString &name : m_fields) {
            columns << schema::quoted(name);
            marks << QStringLiteral("?");
        }
        query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(schema::quoted(m_table), columns.join(QLatin1Char(',')),
                               marks.join(QLatin1Char(','))));
        // Null strings are bound as empty text, so a field never set is stored as "" rather than
        // NULL.
        for (int i = 0; i < m_values.size(); ++i)
            query.bindValue(i, m_values.at(i).isNull() ? QStringLiteral("") : m_values.at(i));
        if (!query.exec())
            return fail(Database::errorText(query.lastError()));
        // The new key comes from lastInsertId. The count is raised only when it is already known;
        // an unknown count stays -1.
        m_currentKey = query.lastInsertId().toLongLong();
        m_isNew = false;
        if (m_cachedCount >= 0)
            ++m_cachedCount;
    } else {
        QStringList assignments;
        // The changed indexes are sorted so the SET list and the bindings line up. For example,
        // changes {3, 1} give "f1 = ?, f3 = ?", with the key bound at position 2.
        QList<int> order(m_modified.cbegin(), m_modified.cend());
        std::sort(order.begin(), order.end());
        for (int index : order)
            assignments << schema::quoted(m_fields.at(index)) + QStringLiteral(" = ?");
        query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                          .arg(schema::quoted(m_table), assignments.join(QLatin1Char(',')),
                               schema::quoted(schema::OrderKey)));
        int position = 0;
        for (int index : order)
            query.bindValue(position++,
                            m_values.at(index).isNull() ? QStringLiteral("") : m_values.at(index));
        query.bindValue(position, *m_currentKey);
        if (!query.exec())
            return fail(Database::errorText(query.lastError()));
        // Zero affected rows means no row with that key is left in the file.
        if (query.numRowsAffected() == 0)
            return fail(rowVanished());
    }
    m_modified.clear();
    // A rollback hook is registered only inside a transaction. The QPointer makes the hook skip a
    // control that was deleted before the rollback.
    if (Database::inTransaction(m_connection)) {
        QPointer<DataControl> self(this);
        Database::onRollback(m_connection, [self, before] {
            if (self)
                self->restore(before);
        });
    }
    return Status::success();
}

Status DataControl::deleteCurrent() {
    if (!isOpen())
        return notOpen();
    // A new row that was never stored is dropped without any SQL, and the control then has no
    // current row.
    if (!m_currentKey) {
        if (m_isNew) {
            m_isNew = false;
            emit currentRowChanged();
            return Status::success();
        }
        return fail(QStringLiteral("رديفي براي حذف وجود ندارد"));
    }
    QSqlQuery query(Database::connection(m_connection));
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(schema::quoted(m_table), schema::quoted(schema::OrderKey)));
    query.bindValue(0, *m_currentKey);
    if (!query.exec())
        return fail(Database::errorText(query.lastError()));
    if (query.numRowsAffected() == 0)
        return fail(rowVanished());
    // The snapshot is taken after the delete succeeds but before the state is cleared, so a
    // rollback makes the deleted row current again.
    const Snapshot before = snapshot();
    if (Database::inTransaction(m_connection)) {
        QPointer<DataControl> self(this);
        Database::onRollback(m_connection, [self, before] {
            if (self)
                self->restore(before);
        });
    }
    m_currentKey.reset();
    m_values.fill(QString(), m_fields.size());
    m_modified.clear();
    // A count of 0 or an unknown count (-1) is left as it is.
    if (m_cachedCount > 0)
        --m_cachedCount;
    emit currentRowChanged();
    return Status::success();
}

// This also replaces the cached count with the number of keys read.
Status DataControl::visibleKeys(QVector<qint64> *keys) {
    keys->clear();
    if (!isOpen())
        return notOpen();
    Status status;
    QSqlQuery &query =
        prepared(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1")
                     .arg(schema::quoted(schema::OrderKey), schema::quoted(m_table), whereClause()),
                 &status);
    if (!status)
        return status;
    bindFilter(query);
    if (!query.exec())
        return fail(Database::errorText(query.lastError()));
    while (query.next())
        keys->append(query.value(0).toLongLong());
    query.finish();
    m_cachedCount = int(keys->size());
    return Status::success();
}

// Each requested field is checked through quotedField, so an unknown name fails before any SQL is
// built. The suffix follows the ORDER BY, so it can carry LIMIT and OFFSET, and its parameters
// bind after the condition's.
Status DataControl::readRows(const QStringList &fields, const QString &condition,
                             const QString &suffix, const QVariantList &values,
                             QVector<QPair<qint64, QStringList>> *rows) {
    rows->clear();
    if (!isOpen())
        return fail(QStringLiteral("بانک اطلاعات باز نيست"));
    const QString keyColumn = schema::quoted(schema::OrderKey);
    QStringList columns{keyColumn};
    for (const QString &name : fields) {
        QString column;
        if (const Status known = quotedField(name, &column); !known)
            return known;
        columns << column;
    }
    Status status;
    QSqlQuery &query = prepared(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4%5")
                                    .arg(columns.join(QLatin1Char(',')), schema::quoted(m_table),
                                         whereClause(condition), keyColumn, suffix),
                                &status);
    if (!status)
        return status;
    int position = bindFilter(query);
    for (const QVariant &value : values)
        query.bindValue(position++, value);
    if (!query.exec())
        return fail(Database::errorText(query.lastError()));
    while (query.next()) {
        QStringList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row << query.value(i + 1).toString();
        rows->append({query.value(0).toLongLong(), row});
    }
    query.finish();
    return Status::success();
}

// BETWEEN includes both ends, so both firstKey and lastKey are returned when they are visible.
Status DataControl::rowsByKeyRange(qint64 firstKey, qint64 lastKey, const QStringList &fields,
                                   QVector<QPair<qint64, QStringList>> *rows) {
    return readRows(fields, schema::quoted(schema::OrderKey) + QStringLiteral(" BETWEEN ? AND ?"),
                    QString(), {firstKey, lastKey}, rows);
}

// A negative limit or skip is clamped to 0, and a limit of 0 returns nothing. For example,
// afterKey 100, skip 20 and limit 50 return the 21st to the 70th visible rows with a key above
// 100.
Status DataControl::rowsAfterKey(qint64 afterKey, qint64 skip, int limit, const QStringList &fields,
                                 QVector<QPair<qint64, QStringList>> *rows) {
    return readRows(fields, schema::quoted(schema::OrderKey) + QStringLiteral(" > ?"),
                    QStringLiteral(" LIMIT ? OFFSET ?"),
                    {afterKey, std::max(limit, 0), std::max<qint64>(skip, 0)}, rows);
}

// The first GLOB requires a leading digit from 1 to 9, and the NOT GLOB rejects any non-digit. So
// "42" passes, while "042", "4a" and "" fail. The from value binds right after the filter's
// parameter.
Status DataControl::wholeNumberValues(const QString &field, qint64 from, QVector<qint64> *numbers) {
    numbers->clear();
    QString column;
    if (const Status known = quotedField(field, &column); !known)
        return known;
    // Eighteen digits at most: every such number fits in 64 bits.
    const QString condition =
        QStringLiteral("%1 GLOB '[1-9]*' AND %1 NOT GLOB '*[^0-9]*' AND length(%1) <= 18 "
                       "AND CAST(%1 AS INTEGER) >= ?")
            .arg(column);
    Status status;
    QSqlQuery &query =
        prepared(QStringLiteral("SELECT CAST(%1 AS INTEGER) AS n FROM %2%3 ORDER BY n")
                     .arg(column, schema::quoted(m_table), whereClause(condition)),
                 &status);
    if (!status)
        return status;
    query.bindValue(bindFilter(query), from);
    if (!query.exec())
        return fail(Database::errorText(query.lastError()));
    while (query.next())
        numbers->append(query.value(0).toLongLong());
    query.finish();
    return Status::success();
}

// Grouping by the value and ordering by the smallest key puts each value where it first appears.
// For example, B at key 1, A at key 2 and B at key 3 give B, A.
Status DataControl::distinctValues(const QString &field, QStringList *values) {
    values->clear();
    QString column;
    if (const Status known = quotedField(field, &column); !known)
        return known;
    Status status;
    QSqlQuery &query = prepared(
        QStringLiteral("SELECT %1 FROM %2%3 GROUP BY %1 ORDER BY min(%4)")
            .arg(column, schema::quoted(m_table), whereClause(), schema::quoted(schema::OrderKey)),
        &status);
    if (!status)
        return status;
    bindFilter(query);
    if (!query.exec())
        return fail(Database::errorText(query.lastError()));
    while (query.next())
        values->append(query.value(0).toString());
    query.finish();
    return Status::success();
}

} // namespace kelvane

#include "platform/programfolder.h"

namespace kelvane {

// The control is returned even when opening fails. Its parent owner deletes it, and the failure is
// logged under the control's name.
DataControl *openDataControl(QObject *owner, const QString &name, schema::FileKind file,
                             const QString &table) {
    auto *control = new DataControl(ProgramFolder::file(schema::fileName(file)), table, owner);
    control->setObjectName(name);
    // Every later operation of a control that could not open fails with this reason, so the
    // window reports it where the user asked for data.
    if (const Status opened = control->open(); !opened)
        qWarning("%s: %s", qPrintable(name), qPrintable(opened.error()));
    return control;
}

} // namespace kelvane
