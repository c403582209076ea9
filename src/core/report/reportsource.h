#pragma once

#include "common/status.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

namespace kelvane {
class DataControl;
}

namespace kelvane::report {

// The rows a report prints, read a few at a time in the source's order. Pages can ask for any
// run of rows; reading them one after another is the fast path.
class ReportSource {
public:
    virtual ~ReportSource() = default;

    virtual Status rowCount(qint64 *count) = 0;
    // Rows first … first + count - 1 (fewer at the end), each holding the fields' values.
    virtual Status rows(qint64 first, int count, const QStringList &fields,
                        QVector<QStringList> *rows) = 0;
};

// One row without fields: a layout printed once (the profile, whose source is the one-row
// settings table).
class SingleRowSource : public ReportSource {
public:
    Status rowCount(qint64 *count) override;
    Status rows(qint64 first, int count, const QStringList &fields,
                QVector<QStringList> *rows) override;
};

// The rows of a table as a data control showed them when the report was made: the same file,
// table and filter, read through a control of its own, so later refreshes and filters of the
// window's control leave a shown report as it was.
class TableSource : public ReportSource {
public:
    ~TableSource() override;

    // Copies the control's file, table and filter.
    static std::unique_ptr<TableSource> snapshotOf(const DataControl &control);
    // The whole table, or the rows whose field equals the value.
    static std::unique_ptr<TableSource> open(const QString &filePath, const QString &table,
                                             const QString &filterField = QString(),
                                             const QString &filterValue = QString());

    Status rowCount(qint64 *count) override;
    Status rows(qint64 first, int count, const QStringList &fields,
                QVector<QStringList> *rows) override;

private:
    TableSource() = default;

    std::unique_ptr<DataControl> m_control;
    Status m_openStatus;
    // Where earlier reads ended: row number -> key of the row just before it. A read that
    // starts at a known place seeks by key instead of counting rows from the start.
    QMap<qint64, qint64> m_keyBefore;
};

} // namespace kelvane::report
