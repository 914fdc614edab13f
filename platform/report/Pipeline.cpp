/*
 * Supplies report records by field name: the base class turns values into plain types, and
 * MemoryPipeline keeps rows in memory with a cursor. Call First after adding records, since
 * AddRecord leaves the end flag alone and a new pipeline reports Eof.
 */
#include "report/Pipeline.h"

#include "toolkit/Exceptions.h"

namespace report {

QString DataPipeline::FieldText(const QString& name) const
{
    // An unknown name still throws here; only empty or null values become the default.
    const toolkit::Variant value = FieldValue(name);
    return value.IsEmptyOrNull() ? QString() : value.ToString();
}

double DataPipeline::FieldFloat(const QString& name) const
{
    const toolkit::Variant value = FieldValue(name);
    return value.IsEmptyOrNull() ? 0.0 : value.ToDouble();
}

toolkit::TDateTime DataPipeline::FieldDate(const QString& name) const
{
    const toolkit::Variant value = FieldValue(name);
    return value.IsEmptyOrNull() ? 0.0 : value.ToDateTime();
}

MemoryPipeline::MemoryPipeline(QStringList fieldNames, QString userName)
    : DataPipeline(std::move(userName)), names_(std::move(fieldNames))
{
    for (int i = 0; i < names_.size(); ++i) {
        // When names repeat or differ only in case, the later column takes the capitals key.
        index_.insert(names_[i].toUpper(), i);
        index_.insert(names_[i], i);
    }
}

void MemoryPipeline::AddRecord(std::vector<toolkit::Variant> values)
{
    // Short rows are padded with nulls and surplus values dropped, so every column index is valid
    // in every row.
    values.resize(names_.size(), toolkit::Variant::Null());
    records_.push_back(std::move(values));
}

void MemoryPipeline::Clear()
{
    records_.clear();
    current_ = 0;
    eof_ = true;
}

void MemoryPipeline::First()
{
    current_ = 0;
    eof_ = records_.empty();
}

void MemoryPipeline::Next()
{
    // With three records the third call sets eof_ and leaves current_ at 2.
    if (current_ + 1 < int(records_.size()))
        ++current_;
    else
        eof_ = true;
}

toolkit::Variant MemoryPipeline::FieldValue(const QString& name) const
{
    auto it = index_.constFind(name);  // names are mostly written as declared
    if (it == index_.constEnd())
        it = index_.constFind(name.toUpper());
    if (it == index_.constEnd())
        throw toolkit::Exception(QStringLiteral("Field '%1' not found").arg(name));
    // Checked after the name, so a misspelt field throws even without records.
    if (records_.empty())
        return toolkit::Variant::Null();
    return records_[current_][*it];
}

bool MemoryPipeline::HasField(const QString& name) const
{
    return index_.contains(name.toUpper());
}

} // namespace report
