// Data pipelines: the records a report runs over, read first to last, with field values by name.
#pragma once

#include "toolkit/Variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace report {

class DataPipeline {
public:
    explicit DataPipeline(QString userName = {}) : userName_(std::move(userName)) {}
    virtual ~DataPipeline() = default;
    DataPipeline(const DataPipeline&) = delete;
    DataPipeline& operator=(const DataPipeline&) = delete;

    const QString& UserName() const { return userName_; }
    void SetUserName(const QString& name) { userName_ = name; }

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // Number of records, or -1 when the source cannot tell (used for progress only).
    virtual int RecordCount() const { return -1; }

    // Value of the current record's field (case-insensitive name); Null when the field is null.
    // Throws toolkit::Exception "Field 'X' not found" for an unknown name.
    virtual toolkit::Variant FieldValue(const QString& name) const = 0;
    virtual bool HasField(const QString& name) const = 0;

    QString FieldText(const QString& name) const;          // standard text form; "" for null
    double FieldFloat(const QString& name) const;          // 0 for null
    toolkit::TDateTime FieldDate(const QString& name) const;  // 0 for null

    // Past the last record the current record stays the last one (as a dataset's does), so a
    // footer printed after the data still shows its values.

    // Fired by the report when moving past the last record (after that record has printed).
    std::function<void()> OnLast;

private:
    QString userName_;
};

// Records held in memory: for reports built from computed data, and for tests and benchmarks.
class MemoryPipeline : public DataPipeline {
public:
    MemoryPipeline(QStringList fieldNames, QString userName = {});

    void AddRecord(std::vector<toolkit::Variant> values);  // in the order of the field names
    void Clear();

    void First() override;
    void Next() override;
    bool Eof() const override { return eof_; }
    int RecordCount() const override { return int(records_.size()); }
    toolkit::Variant FieldValue(const QString& name) const override;
    bool HasField(const QString& name) const override;
    int RecNo() const { return records_.empty() ? 0 : current_ + 1; }

private:
    QStringList names_;
    QHash<QString, int> index_;  // name as declared and in capitals -> column
    std::vector<std::vector<toolkit::Variant>> records_;
    int current_ = 0;
    bool eof_ = true;
};

} // namespace report
