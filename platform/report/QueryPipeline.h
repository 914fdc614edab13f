// A data pipeline over an open db::Query: the report moves the query's current row.
#pragma once

#include "db/Query.h"
#include "report/Pipeline.h"

namespace report {

class QueryPipeline : public DataPipeline {
public:
    // The query is held by address and not owned, so it must outlive this pipeline or be replaced
    // through SetQuery before it goes.
    explicit QueryPipeline(db::Query& query, QString userName = {})
        : DataPipeline(std::move(userName)), query_(&query) {}

    db::Query& Query() const { return *query_; }
    void SetQuery(db::Query& query) { query_ = &query; }

    void First() override { query_->First(); }
    void Next() override { query_->Next(); }
    // A closed query counts as being at its end, so a loop over the pipeline stops without asking
    // it for a row.
    bool Eof() const override { return !query_->Active() || query_->Eof(); }
    int RecordCount() const override { return query_->Active() ? query_->RecordCount() : 0; }
    toolkit::Variant FieldValue(const QString& name) const override
    {
        return query_->FieldByName(name).AsVariant();
    }
    bool HasField(const QString& name) const override { return query_->FindField(name) != nullptr; }

private:
    db::Query* query_;
};

} // namespace report
