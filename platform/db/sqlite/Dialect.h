// The features of the source dialect, in one place: the parser, checker and emitter ask these
// capabilities instead of hard-coding Oracle's behaviour where they meet it.
#pragma once

namespace db::sqlite {

struct Dialect {
    bool emptyStringIsNull;         // '' is NULL (literals; bound text is handled at binding)
    bool outerJoinMarks;            // column(+) in WHERE means an outer join
    bool rownum;                    // ROWNUM pseudo-column and limits
    bool dualTable;                 // DUAL: one row, column DUMMY
    bool deleteWithoutFrom;         // DELETE table WHERE ...
    bool nullsLastWhenAscending;    // NULLs sort last ascending, first descending
    bool textComparesAsNumber;      // text compared with (or computed with) a NUMBER becomes a number
    bool exactDecimalArithmetic;    // NUMBER arithmetic and SUM are exact decimals
    bool dottedRoutineCalls;        // SCHEMA.PKG.FUNC[(args)] calls server routines
};

inline const Dialect& Oracle()
{
    static constexpr Dialect d{true, true, true, true, true, true, true, true, true};
    return d;
}

} // namespace db::sqlite
