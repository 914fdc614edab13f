// Parameterised queries on a named database: SQL lines, parameters by name, a client-side
// result set with a current row, bookmarks and cached (never written back) edits.
#pragma once

#include "Database.h"
#include "toolkit/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Query;

// The statement as a list of lines; every change closes the query and re-reads its parameters.
class SqlLines {
public:
    explicit SqlLines(Query& owner) : owner_(owner) {}
    void Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void Clear();
    void SetText(const QString& text);  // split at line breaks
    QString Text() const;               // lines joined, each followed by "\n"
    int Count() const { return int(lines_.size()); }
    const QString& operator[](int index) const { return lines_.at(index); }
    void Set(int index, const QString& line);
    const QStringList& Lines() const { return lines_; }
    // Index of the last line containing `text`, -1 when none.
    int LastIndexContaining(const QString& text) const;

private:
    void Changed();
    Query& owner_;
    QStringList lines_;
};

class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}
    const QString& Name() const { return name_; }
    ParamType DataType() const { return type_; }
    bool IsNull() const { return db::IsNull(value_); }
    const Value& GetValue() const { return value_; }

    void SetAsString(const QString& v);  // empty text binds NULL, as the engine treats it
    void SetAsFloat(double v);
    void SetAsInteger(int64_t v);
    void SetAsDateTime(toolkit::TDateTime v);
    void Clear();  // NULL, keeping the type
    void SetNull(ParamType type);
    // Binds by the variant's type: numbers as float/integer, dates, text; Null/Empty as NULL.
    void SetValue(const toolkit::Variant& v);

private:
    QString name_;
    ParamType type_ = ParamType::Unknown;
    Value value_;
};

class Field {
public:
    Field(Query& owner, int index, ColumnInfo info);

    const QString& FieldName() const { return info_.name; }
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? info_.name : displayLabel_; }
    void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
    FieldType DataType() const { return info_.type; }
    int Index() const { return index_; }
    int Size() const { return info_.size; }
    bool Visible = true;
    QString DisplayFormat;  // float fields: a FormatFloat format for DisplayText

    bool IsNull() const;
    const Value& GetValue() const;
    // Text under the process format settings: FloatToStr, DateTimeToStr, the text; NULL -> "".
    QString AsString() const;
    double AsFloat() const;         // NULL -> 0; text converted (EDatabaseError if not a number)
    int64_t AsInteger() const;      // rounded float
    toolkit::TDateTime AsDateTime() const;  // NULL -> 0
    QByteArray AsBytes() const;     // blobs (and text as UTF-8)
    toolkit::Variant AsVariant() const;     // Null, Double, Int64, UString, Date
    QString DisplayText() const;    // AsString, or DisplayFormat applied to a float
    // The same texts for a value of this field in any row (grids show rows that are not current).
    QString AsStringOf(const Value& v) const;
    QString DisplayTextOf(const Value& v) const;

    // Cached edits (only between Query::Edit and Post/Cancel).
    void SetAsString(const QString& v);
    void SetAsFloat(double v);
    void SetAsInteger(int64_t v);
    void SetAsDateTime(toolkit::TDateTime v);
    void Clear();

private:
    void Set(Value v);
    Query& owner_;
    int index_;
    ColumnInfo info_;
    QString displayLabel_;
};

using Bookmark = std::optional<int>;  // a row number of the client-side result set

enum class DataSetState { Inactive, Browse, Edit };

class Query {
public:
    Query();
    explicit Query(const QString& databaseName);
    explicit Query(Database& database);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // The database is found by name in the default session when the query opens.
    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);
    void SetDatabase(Database* database);
    Database& ResolveDatabase();

    SqlLines& SQL() { return sql_; }
    const SqlLines& SQL() const { return sql_; }

    // Parameters as written in the statement (":name", ":1"), one per distinct name.
    std::vector<Param>& Params() { return params_; }
    Param& ParamByName(const QString& name);  // EDatabaseError "Parameter 'X' not found"
    Param* FindParam(const QString& name);

    void Open();     // runs the statement; must be a query
    void ExecSQL();  // runs any statement
    void Close();
    bool Active() const { return active_; }
    void SetActive(bool active) { active ? Open() : Close(); }
    int64_t RowsAffected() const { return rowsAffected_; }

    void First();
    void Next();
    void Prior();
    void Last();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return rows_.empty(); }
    int RecordCount() const { return int(rows_.size()); }
    int RecNo() const { return rows_.empty() ? 0 : current_ + 1; }  // 1-based
    void SetRecNo(int recNo);

    Bookmark GetBookmark() const;
    void GotoBookmark(const Bookmark& bookmark);
    void FreeBookmark(Bookmark&) {}
    bool BookmarkValid(const Bookmark& bookmark) const;

    // A cell of any row (0-based) without moving the cursor; the current row shows its pending
    // edit. NULL outside the result.
    const Value& ValueAt(int row, int column) const;

    int FieldCount() const { return int(fields_.size()); }
    Field& Fields(int index);
    Field& FieldByName(const QString& name);  // EDatabaseError "Field 'X' not found"
    Field* FindField(const QString& name);
    QStringList FieldNames() const;

    // Cached updates: rows are edited on the client only and never written back.
    bool CachedUpdates = false;
    DataSetState State() const;
    void Edit();
    void Post();
    void Cancel();

    std::function<void(Query* sender)> AfterOpen;
    std::function<void(Query* sender)> BeforeClose;

private:
    friend class Field;
    friend class Database;
    friend class SqlLines;
    void SqlChanged();
    std::vector<BoundParam> Bindings() const;
    const Value& CurrentValue(int column) const;
    void SetCurrentValue(int column, Value v);
    ResultSet Run(Database& database);
    void Unlink();          // stop referring to the database
    void OnDatabaseGone();  // the database is being destroyed

    QString databaseName_;
    Database* database_ = nullptr;  // explicitly set or resolved by name
    bool explicitDatabase_ = false;
    SqlLines sql_;
    std::vector<Param> params_;
    bool active_ = false;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<std::vector<Value>> rows_;
    int current_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    int64_t rowsAffected_ = 0;
    bool editing_ = false;
    std::vector<Value> editBuffer_;
};

// Extracts the parameter names of a statement (":name", ":1"), in order of first use, skipping
// strings, quoted identifiers and comments. Names compare without regard to case.
QStringList ParseParamNames(const QString& sql);

} // namespace db
