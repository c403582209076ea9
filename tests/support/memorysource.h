#pragma once

#include "report/reportsource.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <algorithm>

// Report rows held in memory: each row maps field names to values. Records what was asked of
// it, and can be made to fail like a database that went away.
class MemorySource : public kelvane::report::ReportSource {
public:
    MemorySource() = default;
    explicit MemorySource(QVector<QMap<QString, QString>> rows) : m_rows(std::move(rows)) {}
    // n rows whose fields all read "<field><row number>".
    static MemorySource generated(int n) {
        MemorySource source;
        source.m_generated = n;
        return source;
    }

    QString failure; // when set, every read fails with it
    int largestRead = 0;
    int reads = 0;

    kelvane::Status rowCount(qint64 *count) override {
        *count = failure.isEmpty() ? size() : 0;
        return failure.isEmpty() ? kelvane::Status() : kelvane::Status::failure(failure);
    }
    kelvane::Status rows(qint64 first, int count, const QStringList &fields,
                         QVector<QStringList> *rows) override {
        rows->clear();
        if (!failure.isEmpty())
            return kelvane::Status::failure(failure);
        ++reads;
        largestRead = std::max(largestRead, count);
        for (qint64 r = first; r < first + count && r < size(); ++r) {
            QStringList values;
            for (const QString &field : fields)
                values << (m_generated > 0 ? field + QString::number(r + 1)
                                           : m_rows.at(int(r)).value(field));
            rows->append(values);
        }
        return kelvane::Status();
    }

private:
    qint64 size() const { return m_generated > 0 ? m_generated : m_rows.size(); }
    QVector<QMap<QString, QString>> m_rows;
    int m_generated = 0;
};
