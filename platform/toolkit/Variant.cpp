// Variant values with the toolkit's type distinctions and conversion rules.
#include "Variant.h"

#include "Exceptions.h"
#include "FormatSettings.h"

#include <cmath>

namespace toolkit {

namespace {

[[noreturn]] void CannotConvert(VarType from, VarType to)
{
    throw Exception(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                        .arg(Variant::TypeName(from), Variant::TypeName(to)));
}

// Answers whether the value is held as int64_t, not whether the type has a sign: Byte, Word and
// LongWord count too, since their whole ranges fit. UInt64 is left out because it is held as
// uint64_t, and std::get<int64_t> on it would throw. A kind added here needs a factory that stores
// int64_t.
bool IsSignedKind(VarType t)
{
    switch (t) {
    case VarType::ShortInt:
    case VarType::Byte:
    case VarType::SmallInt:
    case VarType::Word:
    case VarType::Integer:
    case VarType::LongWord:
    case VarType::Int64:
        return true;
    default:
        return false;
    }
}

// The kinds whose value is read back as double. Date is among them, so code that treats dates
// differently must test for Date before calling this.
bool IsFloatKind(VarType t)
{
    return t == VarType::Single || t == VarType::Double || t == VarType::Currency || t == VarType::Date;
}

} // namespace

// Factories set the private members directly; this keeps each of them one line.
#define VORTA_MAKE_VARIANT(kind, stored) \
    Variant made;                           \
    made.type_ = (kind);                    \
    made.value_ = (stored);                 \
    return made

// Holds no value; the type tag alone marks it as Null.
Variant Variant::Null() { VORTA_MAKE_VARIANT(VarType::Null, std::monostate{}); }
// The explicit widening to int64_t here and in the next factories gives these kinds one common
// storage type, which IsSignedKind relies on; the tag keeps the original width.
Variant Variant::ShortInt(int8_t v) { VORTA_MAKE_VARIANT(VarType::ShortInt, int64_t(v)); }
Variant Variant::Byte(uint8_t v) { VORTA_MAKE_VARIANT(VarType::Byte, int64_t(v)); }
Variant Variant::SmallInt(int16_t v) { VORTA_MAKE_VARIANT(VarType::SmallInt, int64_t(v)); }
Variant Variant::Word(uint16_t v) { VORTA_MAKE_VARIANT(VarType::Word, int64_t(v)); }
Variant Variant::Integer(int32_t v) { VORTA_MAKE_VARIANT(VarType::Integer, int64_t(v)); }
Variant Variant::LongWord(uint32_t v) { VORTA_MAKE_VARIANT(VarType::LongWord, int64_t(v)); }
Variant Variant::Int64(int64_t v) { VORTA_MAKE_VARIANT(VarType::Int64, v); }
Variant Variant::UInt64(uint64_t v) { VORTA_MAKE_VARIANT(VarType::UInt64, v); }
Variant Variant::Single(float v) { VORTA_MAKE_VARIANT(VarType::Single, double(v)); }
Variant Variant::Double(double v) { VORTA_MAKE_VARIANT(VarType::Double, v); }
// Keeps four decimals, with halves rounded away from zero: 1.23456 becomes 12345.6, then 12346,
// and is stored as 1.2346.
Variant Variant::Currency(double v)
{
    VORTA_MAKE_VARIANT(VarType::Currency, double(std::llround(v * 10000.0)) / 10000.0);
}
Variant Variant::Date(TDateTime v) { VORTA_MAKE_VARIANT(VarType::Date, v); }
Variant Variant::Boolean(bool v) { VORTA_MAKE_VARIANT(VarType::Boolean, v); }
// The three text kinds hold the same QString and differ only in their tag, so conversions and
// comparison treat them alike.
Variant Variant::String(const QString& v) { VORTA_MAKE_VARIANT(VarType::String, v); }
Variant Variant::UString(const QString& v) { VORTA_MAKE_VARIANT(VarType::UString, v); }
Variant Variant::OleStr(const QString& v) { VORTA_MAKE_VARIANT(VarType::OleStr, v); }
Variant Variant::Array(std::vector<Variant> items)
{
    // The list is moved into a shared, const vector: copying the pointer shares the elements
    // instead of duplicating them, and they cannot be changed through it.
    VORTA_MAKE_VARIANT(VarType::Array, std::make_shared<const std::vector<Variant>>(std::move(items)));
}
// Only the pointer is stored, so the object's lifetime remains the caller's concern.
Variant Variant::Object(QObject* object) { VORTA_MAKE_VARIANT(VarType::Object, object); }

bool Variant::IsInteger() const { return IsSignedKind(type_) || type_ == VarType::UInt64; }

bool Variant::IsNumeric() const
{
    return IsInteger() || type_ == VarType::Single || type_ == VarType::Double || type_ == VarType::Currency;
}

bool Variant::IsText() const
{
    return type_ == VarType::String || type_ == VarType::UString || type_ == VarType::OleStr;
}

// Empty and Null count as 0. Text that does not parse falls through to the throw at the end, as
// arrays and objects do.
double Variant::ToDouble() const
{
    if (IsEmptyOrNull())
        return 0;
    if (IsSignedKind(type_))
        return double(std::get<int64_t>(value_));
    if (type_ == VarType::UInt64)
        return double(std::get<uint64_t>(value_));
    if (IsFloatKind(type_))
        return std::get<double>(value_);
    if (type_ == VarType::Boolean)
        return std::get<bool>(value_) ? -1.0 : 0.0;  // the toolkit's True is -1
    if (IsText()) {
        double result = 0;
        if (TryStrToFloat(std::get<QString>(value_), result))
            return result;
    }
    CannotConvert(type_, VarType::Double);
}

// Integers are returned exactly, without passing through double. Fractions go to the nearest even
// integer on a tie, so 2.5 gives 2 and 3.5 gives 4.
int64_t Variant::ToInt64() const
{
    if (IsEmptyOrNull())
        return 0;
    if (IsSignedKind(type_))
        return std::get<int64_t>(value_);
    if (type_ == VarType::UInt64) {
        uint64_t v = std::get<uint64_t>(value_);
        if (v > uint64_t(INT64_MAX))
            CannotConvert(type_, VarType::Int64);
        return int64_t(v);
    }
    if (type_ == VarType::Boolean)
        return std::get<bool>(value_) ? -1 : 0;
    double d = 0;
    if (IsFloatKind(type_)) {
        d = std::get<double>(value_);
    } else if (IsText()) {
        int64_t i = 0;
        // Tried before the floating parse so that long integers keep all their digits:
        // 9007199254740993 would become 9007199254740992 as a double.
        if (TryStrToInt(std::get<QString>(value_), i))
            return i;
        if (!TryStrToFloat(std::get<QString>(value_), d))
            CannotConvert(type_, VarType::Int64);
    } else {
        CannotConvert(type_, VarType::Int64);
    }
    // Floating values round to the nearest integer, halves to even, as the toolkit's Round does.
    double r = std::nearbyint(d);
    // The upper bound is 2^63 itself, hence >=: INT64_MAX has no exact double, while -2^63 has one
    // and is allowed. NaN would pass both comparisons, so isfinite has to catch it.
    if (!std::isfinite(r) || r < -9.2233720368547758e18 || r >= 9.2233720368547758e18)
        CannotConvert(type_, VarType::Int64);
    return int64_t(r);
}

// Any nonzero number is true. Text is first matched against True and False in any letter case,
// then read as a number, so "0" is false; other text throws.
bool Variant::ToBool() const
{
    if (IsEmptyOrNull())
        return false;
    if (type_ == VarType::Boolean)
        return std::get<bool>(value_);
    if (IsSignedKind(type_))
        return std::get<int64_t>(value_) != 0;
    if (type_ == VarType::UInt64)
        return std::get<uint64_t>(value_) != 0;
    if (IsFloatKind(type_))
        return std::get<double>(value_) != 0;
    if (IsText()) {
        const QString text = std::get<QString>(value_).trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (TryStrToFloat(text, d))
            return d != 0;
    }
    CannotConvert(type_, VarType::Boolean);
}

TDateTime Variant::ToDateTime() const
{
    if (IsEmptyOrNull())
        return 0;
    if (IsFloatKind(type_))
        return std::get<double>(value_);
    if (IsSignedKind(type_) || type_ == VarType::UInt64)
        return ToDouble();
    if (IsText()) {
        TDateTime result = 0;
        if (TryStrToDateTime(std::get<QString>(value_), result))
            return result;
    }
    CannotConvert(type_, VarType::Date);
}

QString Variant::ToString() const
{
    if (IsEmptyOrNull())
        return {};
    if (IsSignedKind(type_))
        return IntToStr(std::get<int64_t>(value_));
    if (type_ == VarType::UInt64)
        return QString::number(qulonglong(std::get<uint64_t>(value_)));
    // Must come before the IsFloatKind test, which also accepts Date and would print the bare
    // number.
    if (type_ == VarType::Date)
        return DateTimeToStr(std::get<double>(value_));
    if (type_ == VarType::Single)
        return FloatToStr(double(float(std::get<double>(value_))));
    if (IsFloatKind(type_))
        return FloatToStr(std::get<double>(value_));
    if (type_ == VarType::Boolean)
        return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    if (IsText())
        return std::get<QString>(value_);
    CannotConvert(type_, VarType::UString);
}

// Empty and Null throw here instead of giving an empty list. The reference points into the shared
// vector, so it must not outlive the last variant holding it.
const std::vector<Variant>& Variant::Items() const
{
    if (type_ != VarType::Array)
        CannotConvert(type_, VarType::Array);
    return *std::get<std::shared_ptr<const std::vector<Variant>>>(value_);
}

QObject* Variant::ToObject() const
{
    if (type_ != VarType::Object)
        CannotConvert(type_, VarType::Object);
    return std::get<QObject*>(value_);
}

// These names appear in the conversion errors; UString reads "UnicodeString". A value outside the
// enumeration gives "Unknown".
QString Variant::TypeName(VarType type)
{
    switch (type) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::ShortInt: return QStringLiteral("ShortInt");
    case VarType::Byte: return QStringLiteral("Byte");
    case VarType::SmallInt: return QStringLiteral("SmallInt");
    case VarType::Word: return QStringLiteral("Word");
    case VarType::Integer: return QStringLiteral("Integer");
    case VarType::LongWord: return QStringLiteral("LongWord");
    case VarType::Int64: return QStringLiteral("Int64");
    case VarType::UInt64: return QStringLiteral("UInt64");
    case VarType::Single: return QStringLiteral("Single");
    case VarType::Double: return QStringLiteral("Double");
    case VarType::Currency: return QStringLiteral("Currency");
    case VarType::Date: return QStringLiteral("Date");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::String: return QStringLiteral("String");
    case VarType::UString: return QStringLiteral("UnicodeString");
    case VarType::OleStr: return QStringLiteral("OleStr");
    case VarType::Array: return QStringLiteral("Array");
    case VarType::Object: return QStringLiteral("Object");
    }
    return QStringLiteral("Unknown");
}

bool Variant::operator==(const Variant& other) const
{
    // Empty equals only Empty and Null only Null. Neither equals 0 or empty text, even though they
    // convert to those.
    if (IsEmpty() || other.IsEmpty() || IsNull() || other.IsNull())
        return type_ == other.type_;
    if (IsText() && other.IsText())
        return std::get<QString>(value_) == std::get<QString>(other.value_);
    const bool numberLike = IsNumeric() || type_ == VarType::Date || type_ == VarType::Boolean;
    const bool otherNumberLike = other.IsNumeric() || other.type_ == VarType::Date || other.type_ == VarType::Boolean;
    if (numberLike && otherNumberLike) {
        // Integers are compared as integers, since distinct values above 2^53 can turn into the
        // same double.
        if ((IsSignedKind(type_) || type_ == VarType::UInt64) && (IsSignedKind(other.type_) || other.type_ == VarType::UInt64)) {
            if (type_ == VarType::UInt64 || other.type_ == VarType::UInt64) {
                if (type_ == other.type_)
                    return std::get<uint64_t>(value_) == std::get<uint64_t>(other.value_);
                const Variant& u = type_ == VarType::UInt64 ? *this : other;
                const Variant& s = type_ == VarType::UInt64 ? other : *this;
                int64_t sv = std::get<int64_t>(s.value_);
                // The sign is checked before the cast, because -1 would wrap to
                // 18446744073709551615 and match that unsigned value.
                return sv >= 0 && uint64_t(sv) == std::get<uint64_t>(u.value_);
            }
            return std::get<int64_t>(value_) == std::get<int64_t>(other.value_);
        }
        // With a float, Date or Boolean on either side both become double, so True equals -1 and
        // not 1.
        return ToDouble() == other.ToDouble();
    }
    // Arrays are equal when they have the same length and each pair of elements is equal by this
    // same operator, nested arrays included.
    if (type_ == VarType::Array && other.type_ == VarType::Array)
        return Items() == other.Items();
    if (type_ == VarType::Object && other.type_ == VarType::Object)
        return std::get<QObject*>(value_) == std::get<QObject*>(other.value_);
    // Mixed kinds end here: the text "1" does not equal the number 1, as no parsing is attempted.
    return false;
}

} // namespace toolkit
