// A variant value that keeps the distinctions of the toolkit's variant types.
#pragma once

#include "DateTime.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

class QObject;

namespace toolkit {

enum class VarType {
    Empty, Null,
    ShortInt,  // signed 8-bit
    Byte,      // unsigned 8-bit
    SmallInt,  // signed 16-bit
    Word,      // unsigned 16-bit
    Integer,   // signed 32-bit
    LongWord,  // unsigned 32-bit
    Int64, UInt64,
    Single, Double,
    Currency,  // fixed point, 4 decimals
    Date,
    Boolean,
    String,    // 8-bit text
    UString,   // UTF-16 text
    OleStr,    // wide (OLE) text
    Array,
    Object,
};

class Variant {
public:
    Variant() = default;  // Empty

    static Variant Null();
    static Variant ShortInt(int8_t v);
    static Variant Byte(uint8_t v);
    static Variant SmallInt(int16_t v);
    static Variant Word(uint16_t v);
    static Variant Integer(int32_t v);
    static Variant LongWord(uint32_t v);
    static Variant Int64(int64_t v);
    static Variant UInt64(uint64_t v);
    static Variant Single(float v);
    static Variant Double(double v);
    static Variant Currency(double v);  // stored to 4 decimals
    static Variant Date(TDateTime v);
    static Variant Boolean(bool v);
    static Variant String(const QString& v);
    static Variant UString(const QString& v);
    static Variant OleStr(const QString& v);
    static Variant Array(std::vector<Variant> items);
    static Variant Object(QObject* object);

    VarType Type() const { return type_; }
    bool IsEmpty() const { return type_ == VarType::Empty; }
    bool IsNull() const { return type_ == VarType::Null; }
    bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
    bool IsInteger() const;  // ShortInt, Byte, SmallInt, Word, Integer, LongWord, Int64, UInt64
    bool IsNumeric() const;  // integer kinds, Single, Double, Currency
    bool IsText() const;     // String, UString, OleStr

    // Conversions; throw toolkit::Exception when the value cannot be converted
    // ("Could not convert variant of type (X) into type (Y)"). Null and Empty convert to 0 / "".
    double ToDouble() const;
    int64_t ToInt64() const;
    bool ToBool() const;
    TDateTime ToDateTime() const;
    // Standard text form under the process format settings: FloatToStr for numbers,
    // DateTimeToStr for dates, "True"/"False", the text itself.
    QString ToString() const;
    const std::vector<Variant>& Items() const;  // Array only
    QObject* ToObject() const;                  // Object only

    static QString TypeName(VarType type);

    bool operator==(const Variant& other) const;

private:
    VarType type_ = VarType::Empty;
    std::variant<std::monostate, int64_t, uint64_t, double, bool, QString,
                 std::shared_ptr<const std::vector<Variant>>, QObject*> value_;
};

} // namespace toolkit
