/*
 * Supplies report rows either as one row of empty values or from a table, read through a data
 * control the source owns. That control's open status is kept and returned from every later call.
 * Table reads remember where they ended, so a later read can seek by key from the nearest known
 * place.
 */
#include "report/reportsource.h"

#include "data/datacontrol.h"

#include <limits>

namespace kelvane::report {

Status SingleRowSource::rowCount(qint64 *count) {
    *count = 1;
    return Status::success();
}

Status SingleRowSource::rows(qint64 first, int count, const QStringList &fields,
                             QVector<QStringList> *rows) {
    rows->clear();
    // Only a read from row 0 gets the row, holding one empty value per field.
    if (first == 0 && count > 0)
        rows->append(QStringList(QVector<QString>(fields.size())));
    return Status::success();
}

TableSource::~TableSource() = default;

std::unique_ptr<TableSource> TableSource::snapshotOf(const DataControl &control) {
    // The filter value is copied only while the control is filtered.
    return open(control.filePath(), control.table(), control.filterField(),
                control.isFiltered() ? control.filterValue() : QString());
}

std::unique_ptr<TableSource> TableSource::open(const QString &filePath, const QString &table,
                                               const QString &filterField,
                                               const QString &filterValue) {
    std::unique_ptr<TableSource> source(new TableSource);
    source->m_control = std::make_unique<DataControl>(filePath, table);
    // The source is returned even when opening fails; the failure surfaces from rowCount and rows.
    source->m_openStatus = source->m_control->open();
    if (source->m_openStatus && !filterField.isEmpty())
        source->m_openStatus = source->m_control->setFilter(filterField, filterValue);
    return source;
}

Status TableSource::rowCount(qint64 *count) {
    *count = 0;
    if (!m_openStatus)
        return m_openStatus;
    return m_control->count(count);
}

Status TableSource::rows(qint64 first, int count, const QStringList &fields,
                         QVector<QStringList> *rows) {
    rows->clear();
    if (!m_openStatus)
        return m_openStatus;
    if (first < 0 || count <= 0)
        return Status::success();

    qint64 start = 0;
    qint64 afterKey = std::numeric_limits<qint64>::min();
    // Finds the greatest remembered row at or before first: with places 20 and 40, first 45 seeks
    // past the key stored for 40 and skips 5, while first 10 starts from the beginning and skips
    // 10.
    auto known = m_keyBefore.upperBound(first);
    if (known != m_keyBefore.begin()) {
        --known;
        start = known.key();
        afterKey = known.value();
    }
    QVector<QPair<qint64, QStringList>> read;
    if (const Status status =
            m_control->rowsAfterKey(afterKey, first - start, count, fields, &read);
        !status)
        return status;
    rows->reserve(read.size());
    for (const auto &row : read)
        rows->append(row.second);
    if (!read.isEmpty())
        m_keyBefore.insert(first + read.size(), read.last().first);
    return Status::success();
}

} // namespace kelvane::report
