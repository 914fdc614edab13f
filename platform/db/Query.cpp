/*
 * Holds a statement with its parameters, runs it on a database and keeps the whole result in
 * memory for moving through and editing. Changing the SQL lines closes the query and rebuilds the
 * parameters; Open runs the text, builds one field per column and places the cursor on the first
 * row. Fields store no values: they read and write the current row through their query, which
 * answers from the edit buffer while a row is edited. Close drops rows and fields, and a database
 * found by name is linked only while the query is open.
 */
#include "Query.h"

#include "oracle/Lexer.h"
#include "toolkit/FormatSettings.h"

#include <cmath>

namespace db {

using toolkit::TDateTime;

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// First keyword of a statement, past opening parentheses and comments, in capitals. A statement
// the lexer refuses raises the lexer's error, as running it would.
QString FirstKeyword(const QString& sql)
{
    for (const oracle::Token& token : oracle::Tokenize(sql)) {
        if (token.IsOp("("))
            continue;
        // "(SELECT 1)" gives SELECT; a statement that starts with anything but a word gives an
        // empty string, which Open refuses.
        return token.kind == oracle::Tok::Ident ? token.text : QString();
    }
    return {};
}

} // namespace

QStringList ParseParamNames(const QString& sql)
{
    std::vector<oracle::Token> tokens;
    try {
        tokens = oracle::Tokenize(sql);
    } catch (const EDatabaseError&) {
        // Text still being written (a string not yet closed): no names until it is complete; a
        // statement left that way reports the lexer's error when it runs.
        return {};
    }
    QStringList names;
    for (const oracle::Token& token : tokens) {
        if (token.kind != oracle::Tok::Bind)
            continue;
        bool seen = false;
        // Names that differ only in case are one parameter, kept at its first place and in its
        // first spelling.
        for (const QString& existing : std::as_const(names))
            seen = seen || SameName(existing, token.text);
        if (!seen)
            names << token.text;
    }
    return names;
}

// ---------------------------------------------------------------- SqlLines

void SqlLines::Add(const QString& line)
{
    lines_ << line;
    Changed();
}

void SqlLines::Insert(int index, const QString& line)
{
    lines_.insert(index, line);
    Changed();
}

void SqlLines::Delete(int index)
{
    lines_.removeAt(index);
    Changed();
}

void SqlLines::Clear()
{
    lines_.clear();
    Changed();
}

void SqlLines::SetText(const QString& text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = normalised.split(QLatin1Char('\n'));
    // A closing line break leaves an empty last piece, which is no line: "a\r\nb\n" becomes a and
    // b. Only one is dropped, so blank lines before it stay, and empty text gives no lines.
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
    Changed();
}

QString SqlLines::Text() const
{
    // Each line ends with a break, the last too; SetText drops that final one again, so text
    // survives the round trip.
    QString text;
    for (const QString& line : lines_) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

void SqlLines::Set(int index, const QString& line)
{
    lines_[index] = line;
    Changed();
}

int SqlLines::LastIndexContaining(const QString& text) const
{
    for (int i = int(lines_.size()) - 1; i >= 0; --i)
        if (lines_[i].contains(text))
            return i;
    return -1;
}

// Each edit of the lines ends here, so adding a statement line by line parses it once per line.
void SqlLines::Changed() { owner_.SqlChanged(); }

// ---------------------------------------------------------------- Param

void Param::SetAsString(const QString& v)
{
    type_ = ParamType::String;
    // Empty text is bound as null, as Oracle treats it.
    value_ = v.isEmpty() ? Value{} : Value{v};
}

void Param::SetAsFloat(double v)
{
    type_ = ParamType::Float;
    value_ = v;
}

void Param::SetAsInteger(int64_t v)
{
    type_ = ParamType::Integer;
    value_ = v;
}

void Param::SetAsDateTime(TDateTime v)
{
    type_ = ParamType::Date;
    value_ = DateValue{v};
}

// The type stays, so the null is still bound with the type the parameter last had.
void Param::Clear() { value_ = Value{}; }

void Param::SetNull(ParamType type)
{
    type_ = type;
    value_ = Value{};
}

void Param::SetValue(const toolkit::Variant& v)
{
    // An empty variant clears the value but keeps the type. Integers go their own way to keep all
    // 64 bits, since a double is exact only up to 2^53. Booleans become 1 or 0.
    if (v.IsEmptyOrNull())
        Clear();
    else if (v.IsInteger())
        SetAsInteger(v.ToInt64());
    else if (v.IsNumeric())  // Single, Double, Currency
        SetAsFloat(v.ToDouble());
    else if (v.Type() == toolkit::VarType::Date)
        SetAsDateTime(v.ToDateTime());
    else if (v.Type() == toolkit::VarType::Boolean)
        SetAsInteger(v.ToBool() ? 1 : 0);
    else
        SetAsString(v.ToString());
}

// ---------------------------------------------------------------- Field

Field::Field(Query& owner, int index, ColumnInfo info) : owner_(owner), index_(index), info_(std::move(info)) {}

// Looked up at each call, so one Field object follows the cursor from row to row. The reference is
// good only until the row changes or the query closes.
const Value& Field::GetValue() const { return owner_.CurrentValue(index_); }

bool Field::IsNull() const { return db::IsNull(GetValue()); }

QString Field::AsString() const { return AsStringOf(GetValue()); }

QString Field::AsStringOf(const Value& v) const
{
    static const ValueTextForms forms{
        {},
        [](double x) { return toolkit::FloatToStr(x); },
        [](TDateTime x) { return toolkit::DateTimeToStr(x); },
        [](const QByteArray& x) { return QString::fromUtf8(x); },
        {},
    };
    return ValueText(v, forms);
}

double Field::AsFloat() const
{
    const Value& v = GetValue();
    if (const std::optional<double> number = ValueNumber(v))
        return *number;
    if (auto* s = std::get_if<QString>(&v)) {
        double result = 0;
        // Text is read by the toolkit's format rules and must be a number as a whole, otherwise
        // the caller gets an error and not a silent 0.
        if (!toolkit::TryStrToFloat(*s, result))
            throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(*s));
        return result;
    }
    if (std::holds_alternative<QByteArray>(v))
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be read as a number").arg(FieldName()));
    // A value with no numeric form that is neither text nor bytes reads as 0.
    return 0;
}

int64_t Field::AsInteger() const
{
    const Value& v = GetValue();
    // Returned directly, because a detour through double would round large integers.
    if (auto* i = std::get_if<int64_t>(&v))
        return *i;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(AsFloat());
}

TDateTime Field::AsDateTime() const
{
    const Value& v = GetValue();
    if (auto* dt = std::get_if<DateValue>(&v))
        return dt->days;
    if (auto* s = std::get_if<QString>(&v)) {
        TDateTime result = 0;
        if (!toolkit::TryStrToDateTime(*s, result))
            throw EDatabaseError(QStringLiteral("'%1' is not a valid date").arg(*s));
        return result;
    }
    if (db::IsNull(v))
        return 0;
    // A plain number is taken as a count of days, the unit in which TDateTime is kept; bytes raise
    // the error of AsFloat.
    return AsFloat();
}

QByteArray Field::AsBytes() const
{
    const Value& v = GetValue();
    if (auto* b = std::get_if<QByteArray>(&v))
        return *b;
    if (db::IsNull(v))
        return {};
    return AsString().toUtf8();
}

toolkit::Variant Field::AsVariant() const
{
    const Value& v = GetValue();
    // Bytes become text by Latin-1, one character per byte, so none is lost; AsString reads the
    // same bytes as UTF-8.
    return std::visit(
        [](const auto& x) -> toolkit::Variant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return toolkit::Variant::Null();
            else if constexpr (std::is_same_v<T, int64_t>)
                return toolkit::Variant::Int64(x);
            else if constexpr (std::is_same_v<T, double>)
                return toolkit::Variant::Double(x);
            else if constexpr (std::is_same_v<T, QString>)
                return toolkit::Variant::UString(x);
            else if constexpr (std::is_same_v<T, QByteArray>)
                return toolkit::Variant::String(QString::fromLatin1(x));
            else
                return toolkit::Variant::Date(x.days);
        },
        v);
}

QString Field::DisplayText() const { return DisplayTextOf(GetValue()); }

QString Field::DisplayTextOf(const Value& v) const
{
    // The format needs both a numeric column and a numeric value; null or text in such a column
    // falls through to the plain text form.
    if (!DisplayFormat.isEmpty() && (info_.type == FieldType::Float || info_.type == FieldType::Integer)) {
        if (auto* d = std::get_if<double>(&v))
            return toolkit::FormatFloat(DisplayFormat, *d);
        if (auto* i = std::get_if<int64_t>(&v))
            return toolkit::FormatFloat(DisplayFormat, double(*i));
    }
    return AsStringOf(v);
}

// The setters all pass through here, so writing a field outside edit mode throws and leaves the
// row alone.
void Field::Set(Value v) { owner_.SetCurrentValue(index_, std::move(v)); }

void Field::SetAsString(const QString& v) { Set(v.isEmpty() ? Value{} : Value{v}); }

void Field::SetAsFloat(double v) { Set(v); }

void Field::SetAsInteger(int64_t v) { Set(v); }

void Field::SetAsDateTime(TDateTime v) { Set(DateValue{v}); }

void Field::Clear() { Set(Value{}); }

// ---------------------------------------------------------------- Query

Query::Query() : sql_(*this) {}

Query::Query(const QString& databaseName) : Query() { databaseName_ = databaseName; }

Query::Query(Database& database) : Query() { SetDatabase(&database); }

Query::~Query()
{
    // Closed before the link is cut, so that BeforeClose still sees the database.
    Close();
    Unlink();
}

void Query::SetDatabaseName(const QString& name)
{
    Close();
    Unlink();
    databaseName_ = name;
    // From now on the name is looked up at each opening or execution.
    explicitDatabase_ = false;
}

void Query::SetDatabase(Database* database)
{
    Close();
    Unlink();
    database_ = database;
    explicitDatabase_ = database != nullptr;
    if (database) {
        databaseName_ = database->DatabaseName();
        // An explicit link is registered even while the query is closed, so the database can
        // report its end.
        database->Attach(this);
    }
}

void Query::Unlink()
{
    if (database_)
        database_->Detach(this);
    database_ = nullptr;
}

// No Detach here, as the database empties its list itself. explicitDatabase_ stays set, so later
// use reports the loss instead of searching by name.
void Query::OnDatabaseGone() { database_ = nullptr; }

Database& Query::ResolveDatabase()
{
    if (explicitDatabase_) {
        if (!database_)
            throw EDatabaseError(QStringLiteral("The query's database no longer exists"));
        return *database_;
    }
    // Only an open query keeps the database it found by name (and is known to it), so that a
    // database destroyed meanwhile is never reached through a stale pointer.
    if (active_ && database_)
        return *database_;
    return Session::Default().DatabaseByName(databaseName_);
}

void Query::SqlChanged()
{
    Close();
    const QStringList names = ParseParamNames(sql_.Text());
    std::vector<Param> next;
    next.reserve(names.size());
    for (const QString& name : names) {
        // Searched in the old list, so a parameter that is still named keeps its type and value;
        // one no longer named is dropped.
        Param* old = FindParam(name);
        next.push_back(old ? *old : Param(name));
    }
    // References obtained earlier from ParamByName end here, because the list is replaced.
    params_ = std::move(next);
}

Param* Query::FindParam(const QString& name)
{
    for (Param& p : params_)
        if (SameName(p.Name(), name))
            return &p;
    return nullptr;
}

Param& Query::ParamByName(const QString& name)
{
    if (Param* p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

std::vector<BoundParam> Query::Bindings() const
{
    std::vector<BoundParam> bound;
    bound.reserve(params_.size());
    for (const Param& p : params_)
        bound.push_back({p.Name(), p.GetValue(), p.DataType()});
    return bound;
}

ResultSet Query::Run(Database& database)
{
    return database.EnsureConnection().Execute(sql_.Text(), Bindings());
}

void Query::Open()
{
    if (active_)
        return;
    // Decided from the text before the database is touched, so that opening an INSERT by mistake
    // changes nothing.
    const QString keyword = FirstKeyword(sql_.Text());
    if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH"))
        throw EDatabaseError(QStringLiteral("Error creating cursor handle: the statement is not a query"));
    Database& database = ResolveDatabase();
    ResultSet result = Run(database);
    // The keyword alone does not settle it; the translated statement has the last word.
    if (!result.isQuery)
        throw EDatabaseError(QStringLiteral("Error creating cursor handle: the statement is not a query"));
    // The query's state changes only from here on, so a statement that failed leaves it closed.
    fields_.clear();
    for (int i = 0; i < int(result.columns.size()); ++i)
        fields_.push_back(std::make_unique<Field>(*this, i, result.columns[i]));
    rows_ = std::move(result.rows);
    rowsAffected_ = 0;
    active_ = true;
    editing_ = false;
    // Remembered for the time the query is open, so that the database can close it or report its
    // own end.
    database_ = &database;
    database.Attach(this);
    // Placed before AfterOpen, so the event already sees the first row.
    First();
    if (AfterOpen)
        AfterOpen(this);
}

void Query::ExecSQL()
{
    Close();
    ResultSet result = Run(ResolveDatabase());
    // Rows of a query are counted and then dropped; the dataset stays closed.
    rowsAffected_ = result.isQuery ? int64_t(result.rows.size()) : result.rowsAffected;
}

void Query::Close()
{
    if (!active_)
        return;
    // Runs while the rows, the fields and the position can still be read.
    if (BeforeClose)
        BeforeClose(this);
    active_ = false;
    editing_ = false;
    rows_.clear();
    // Field pointers and references handed out earlier end here.
    fields_.clear();
    current_ = 0;
    eof_ = bof_ = true;
    // A query that found its database by name looks it up again at the next open.
    if (!explicitDatabase_)
        Unlink();
}

void Query::First()
{
    current_ = 0;
    bof_ = true;
    // An empty result is at both ends at once, so a loop that runs until eof does not start.
    eof_ = rows_.empty();
}

void Query::Next()
{
    if (current_ + 1 < int(rows_.size())) {
        ++current_;
        bof_ = false;
    } else {
        // The end is reached by trying to pass the last row, not by standing on it. With 3 rows,
        // Next at index 2 stays there and sets eof, so a loop handles the last row too.
        eof_ = true;
    }
}

void Query::Prior()
{
    if (current_ > 0) {
        --current_;
        eof_ = false;
    } else {
        // Mirrors Next: bof is set by trying to go before the first row, which stays current.
        bof_ = true;
    }
}

void Query::Last()
{
    current_ = rows_.empty() ? 0 : int(rows_.size()) - 1;
    // Unlike arriving by Next, this sets eof at once; a following Prior clears it if there is a
    // row before.
    eof_ = true;
    bof_ = rows_.empty();
}

void Query::MoveBy(int distance)
{
    // Stops early at either end: from index 0 of 3 rows, a distance of 5 makes three calls of
    // Next, the third sets eof, and index 2 stays current.
    for (; distance > 0 && !eof_; --distance)
        Next();
    for (; distance < 0 && !bof_; ++distance)
        Prior();
}

void Query::SetRecNo(int recNo)
{
    // Record numbers start at 1; one outside the result is ignored and the cursor stays.
    if (recNo < 1 || recNo > int(rows_.size()))
        return;
    current_ = recNo - 1;
    eof_ = false;
    bof_ = current_ == 0;
}

Bookmark Query::GetBookmark() const
{
    if (!active_ || rows_.empty())
        return std::nullopt;
    // A bookmark is the row's index. Rows are neither added nor removed while the query is open,
    // so it keeps its row until the query closes.
    return current_;
}

bool Query::BookmarkValid(const Bookmark& bookmark) const
{
    return active_ && bookmark && *bookmark >= 0 && *bookmark < int(rows_.size());
}

void Query::GotoBookmark(const Bookmark& bookmark)
{
    if (!BookmarkValid(bookmark))
        throw EDatabaseError(QStringLiteral("Record not found"));
    current_ = *bookmark;
    // Neither end is marked, even on the first or last row; the next step beyond sets the flag.
    eof_ = false;
    bof_ = false;
}

Field& Query::Fields(int index)
{
    if (index < 0 || index >= int(fields_.size()))
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *fields_[index];
}

Field* Query::FindField(const QString& name)
{
    for (auto& f : fields_)
        if (SameName(f->FieldName(), name))
            return f.get();
    return nullptr;
}

Field& Query::FieldByName(const QString& name)
{
    if (Field* f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList Query::FieldNames() const
{
    QStringList names;
    for (const auto& f : fields_)
        names << f->FieldName();
    return names;
}

const Value& Query::ValueAt(int row, int column) const
{
    // The result is a reference, so the null returned for a position outside the data must outlive
    // the call.
    static const Value null;
    if (!active_ || row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(fields_.size()))
        return null;
    // The row being edited shows its unposted values; other rows come from the stored result.
    if (editing_ && row == current_)
        return editBuffer_[column];
    return rows_[row][column];
}

const Value& Query::CurrentValue(int column) const
{
    static const Value null;
    if (!active_ || rows_.empty())
        return null;
    if (editing_)
        return editBuffer_[column];
    return rows_[current_][column];
}

void Query::SetCurrentValue(int column, Value v)
{
    if (!editing_)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    editBuffer_[column] = std::move(v);
}

DataSetState Query::State() const
{
    if (!active_)
        return DataSetState::Inactive;
    return editing_ ? DataSetState::Edit : DataSetState::Browse;
}

void Query::Edit()
{
    if (!active_)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Edits stay in the rows in memory and are not sent to the database from here, hence the
    // cached mode is required.
    if (!CachedUpdates)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (rows_.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // A second Edit keeps the changes already in the buffer instead of copying the row over them.
    if (editing_)
        return;
    editBuffer_ = rows_[current_];
    editing_ = true;
}

void Query::Post()
{
    if (!editing_)
        return;
    // The whole row is replaced at once, so until now the stored row held its former values.
    rows_[current_] = std::move(editBuffer_);
    editBuffer_.clear();
    editing_ = false;
}

void Query::Cancel()
{
    // Dropping the buffer is enough to undo the edit, because the stored row was not touched.
    editBuffer_.clear();
    editing_ = false;
}

} // namespace db
