// Implicit conversions (ora_num, ora_date, ora_char, ||) and TO_CHAR / TO_DATE / TO_NUMBER with
// Oracle's format models and NLS settings.
#include "functions_support.h"

#include <QDate>

using namespace functionstest;

TEST(Conversions, ImplicitNumber)
{
    Db db;
    ExpectAll(db, {
        {"ora_num(NULL)", Null()},
        {"ora_num('')", Null()},
        {"ora_num(' 0 ')", I(0)},
        {"ora_num('1,5')", R(1.5)},
        {"ora_num('-1,5e2')", R(-150)},
        {"ora_num('+7')", I(7)},
        {"ora_num(',5')", R(0.5)},
        {"ora_num('5,')", R(5)},
        {"ora_num(12)", I(12)},
        {"ora_num(2.5)", R(2.5)},
        {"ora_num('abc')", Err("ORA-01722: invalid number")},
        {"ora_num('1.5')", Err("ORA-01722")},  // '.' is not the decimal character here
        {"ora_num('1 000')", Err("ORA-01722")},
        {"ora_num('-')", Err("ORA-01722")},
        {"ora_num('1e')", Err("ORA-01722")},
        {"ora_num(x'00')", Err("ORA-01722")},
    });
    db.state.nls.decimalChar = '.';
    db.state.nls.groupChar = ',';
    ExpectAll(db, {
        {"ora_num('1.5')", R(1.5)},
        {"ora_num('1,5')", Err("ORA-01722")},
        {"ora_char(1.5)", T("1.5")},
    });
}

TEST(Conversions, NumberTextAsOraclePrintsIt)
{
    Db db;
    ExpectAll(db, {
        {"ora_char(1234.5)", T("1234,5")},
        {"ora_char(0.5)", T(",5")},
        {"ora_char(-0.5)", T("-,5")},
        {"ora_char(2.0)", T("2")},
        {"ora_char(-0.0)", T("0")},
        {"ora_char(100)", T("100")},
        {"ora_char(1e21)", T("1000000000000000000000")},
        {"ora_char(1e50)", T("1E+50")},
        {"ora_char(0.00001)", T(",00001")},
        {"ora_char(123456789012.34)", T("123456789012,34")},
        {"ora_char(ora_add(0.1, 0.2))", T(",3")},
        {"ora_char(1.0/3)", T(",3333333333333333")},
        {"ora_char('abc')", T("abc")},
        {"ora_char('')", Null()},
        {"ora_char(NULL)", Null()},
        {"ora_char('2024-03-05 10:20:30')", T("05/03/2024")},  // a stored date
        {"ora_char('2024-03-05')", T("2024-03-05")},           // just text
    });
}

TEST(Conversions, ImplicitDateUnderNlsDateFormat)
{
    Db db;
    ExpectAll(db, {
        {"ora_date('2024-03-05')", T("2024-03-05 00:00:00")},
        {"ora_date('2024-03-05 10:20:30')", T("2024-03-05 10:20:30")},
        {"ora_date('2024-03-05T10:20:30')", T("2024-03-05 10:20:30")},
        {"ora_date('05/03/2024')", T("2024-03-05 00:00:00")},
        {"ora_date(' 5/3/2024 ')", T("2024-03-05 00:00:00")},
        {"ora_date('05-03-2024')", T("2024-03-05 00:00:00")},
        {"ora_date(NULL)", Null()},
        {"ora_date('')", Null()},
        {"ora_date('31/02/2024')", Err("ORA-01839")},
        {"ora_date('05/13/2024')", Err("ORA-01843: not a valid month")},
        {"ora_date('32/01/2024')", Err("ORA-01847: day of month must be between 1 and last day of month")},
        {"ora_date('abc')", Err("ORA-01858")},
        {"ora_date('05/03/2024 10:00')", Err("ORA-01830: date format picture ends before converting entire input string")},
        {"ora_date(5)", Err("ORA-00932")},
    });
    db.state.nls.dateFormat = "DD-MON-YYYY HH24:MI";
    db.state.nls.dateLanguage = "ENGLISH";
    ExpectAll(db, {
        {"ora_date('05-mar-2024 14:30')", T("2024-03-05 14:30:00")},
        {"ora_date('05-MARCH-2024')", T("2024-03-05 00:00:00")},
        {"ora_date('05-MAR-2024 25:00')", Err("ORA-01850")},
        {"ora_date('05-FEV-2024')", Err("ORA-01843")},
        {"ora_char('2024-03-05 14:30:00')", T("05-MAR-2024 14:30")},
    });
}

TEST(Conversions, ConcatTreatsNullAsEmpty)
{
    Db db;
    ExpectAll(db, {
        {"ora_concat('a', NULL, 'b')", T("ab")},
        {"ora_concat(NULL, NULL)", Null()},
        {"ora_concat('', '')", Null()},
        {"ora_concat('x', 1.5, 2)", T("x1,52")},
        {"ora_concat('Data: ', '2024-03-05 00:00:00')", T("Data: 2024-03-05 00:00:00")},  // text stays text
        {"ora_concat('Data: ', ora_date_char('2024-03-05 00:00:00'))", T("Data: 05/03/2024")},
        {"ora_num_char(1.5)", T("1,5")},
        {"ora_concat('ç', 'ã')", T("çã")},
    });
}

TEST(Conversions, ToCharOfNumbersWithFormatModels)
{
    Db db;
    ExpectAll(db, {
        {"ora_to_char(1234.5, 'FM999G999D00')", T("1.234,50")},
        {"ora_to_char(1234.5, '999G999D00')", T("   1.234,50")},
        {"ora_to_char(-1234.5, '999G999D00')", T("  -1.234,50")},
        {"ora_to_char(1234567.891, 'FM999G999G990D00')", T("1.234.567,89")},
        {"ora_to_char(-1234.5, 'FM999G999G990D00')", T("-1.234,50")},
        {"ora_to_char(123, 'FM9G999')", T("123")},
        {"ora_to_char(5, '09')", T(" 05")},
        {"ora_to_char(-5, '09')", T("-05")},
        {"ora_to_char(12, '0000')", T(" 0012")},
        {"ora_to_char(1234, 'FM0000')", T("1234")},
        {"ora_to_char(0.5, '990D00')", T("   0,50")},
        {"ora_to_char(0.5, '999D99')", T("    ,50")},
        {"ora_to_char(0, '999')", T("   0")},
        {"ora_to_char(0, 'FM999D99')", T("0,")},
        {"ora_to_char(1.5, 'FM999D99')", T("1,5")},
        {"ora_to_char(1.5, '9D99')", T(" 1,50")},
        {"ora_to_char(1000, '999')", T("####")},
        {"ora_to_char(1000, 'FM999')", T("####")},
        {"ora_to_char(1.005, 'FM990D00')", T("1,01")},  // rounds the decimal value, half up
        {"ora_to_char(2.675, 'FM0D00')", T("2,68")},
        {"ora_to_char(-0.001, 'FM990D00')", T("0,00")},
        {"ora_to_char(9.999, 'FM990D00')", T("10,00")},
        {"ora_to_char(5, 'S999')", T("  +5")},
        {"ora_to_char(-5, '999MI')", T("  5-")},
        {"ora_to_char(5, 'FM999MI')", T("5")},
        {"ora_to_char(-5, '999PR')", T("  <5>")},
        {"ora_to_char(1234.5, 'FM9,999.00')", T("1,234.50")},
        {"ora_to_char(1234.5, 'FM999G999D00', 'NLS_NUMERIC_CHARACTERS=''.,''')", T("1,234.50")},
        {"ora_to_char(12345678901234, 'FM999999999999990D00')", T("12345678901234,00")},
        {"ora_to_char('12,5', 'FM990D00')", T("12,50")},
        {"ora_to_char(7, 'TM')", T("7")},
        {"ora_to_char(NULL, '999')", Null()},
        {"ora_to_char(5, NULL)", Null()},
        {"ora_to_char(5, 'ABC')", Err("ORA-01481")},
        {"ora_to_char('abc', '999')", Err("ORA-01722")},
        {"ora_to_char(1, 'FM9', 'NLS_TERRITORY=BRAZIL')", Err("ORA-12702")},
        {"ora_to_char(2.5)", T("2,5")},
        // L: the session's NLS_CURRENCY (R$ here), or the one of the call
        {"ora_to_char(1234.5, 'FML999G999D00')", T("R$1.234,50")},
        {"ora_to_char(5, 'FM990D00L')", T("5,00R$")},
        {"ora_to_char(-5, 'FML990D00', 'NLS_CURRENCY=''US$''')", T("-US$5,00")},
        {"ora_to_char(5, 'L9')", T("         R$5")},
        {"ora_to_number('R$1.234,50', 'L999G999D00')", R(1234.5)},
    });
}

TEST(Conversions, ToCharOfDatesWithNamesInEachLanguage)
{
    Db db;
    const std::string d = "'2024-03-05 14:07:09'";  // a Tuesday
    auto c = [&](const std::string& fmt, Expect e) { return Case{"ora_to_char(" + d + ", '" + fmt + "')", e}; };
    auto cl = [&](const std::string& fmt, const std::string& nls, Expect e) {
        return Case{"ora_to_char(" + d + ", '" + fmt + "', '" + nls + "')", e};
    };
    ExpectAll(db, {
        c("DD/MM/YYYY", T("05/03/2024")),
        c("fmDD/MM/YYYY", T("5/3/2024")),
        c("Month", T("Março    ")),
        c("MONTH", T("MARÇO    ")),
        c("month", T("março    ")),
        c("fmMonth", T("Março")),
        c("Mon", T("Mar")),
        c("MON/YY", T("MAR/24")),
        c("Day", T("Terça-Feira  ")),
        c("fmDAY", T("TERÇA-FEIRA")),
        c("DY", T("TER")),
        c("D DDD Q WW W", T("3 065 1 10 1")),
        c("J", T("2460375")),
        c("HH24:MI:SS", T("14:07:09")),
        c("HH:MI AM", T("02:07 PM")),
        c("hh12 am", T("02 pm")),
        c("SSSSS", T("50829")),
        c("YYYY YYY YY Y", T("2024 024 24 4")),
        c("\"Em\" DD \"de\" fmMonth \"de\" YYYY", T("Em 05 de Março de 2024")),
        c("DD/XX", Err("ORA-01821")),
        cl("DD Month", "nls_date_language=English", T("05 March    ")),
        cl("Month", "NLS_DATE_LANGUAGE = SPANISH", T("Marzo     ")),
        cl("fmDay", "nls_date_language=english", T("Tuesday")),
        cl("Dy", "NLS_DATE_LANGUAGE=''Spanish''", T("Mar")),
        cl("DD/MM/YYYY", "nls_date_language=Klingon", Err("ORA-12702")),
        {"ora_to_char('2024-03-05 14:07:09')", T("05/03/2024")},
        {"ora_to_char('2024-03-05', 'DD.MM.YY')", T("05.03.24")},
    });
    db.state.nls.dateLanguage = "ENGLISH";
    db.state.nls.dateFormat = "fmDay, DD Month YYYY";
    ExpectAll(db, {
        c("fmDay", T("Tuesday")),
        {"ora_char(" + d + ")", T("Tuesday, 5 March 2024")},  // FM holds until the next FM
    });
}

TEST(Conversions, ToDateReadsFormatModels)
{
    Db db;
    const QDate today = QDate::currentDate();
    const std::string thisMonth = QString("2024-%1-01 00:00:00").arg(today.month(), 2, 10, QChar('0')).toStdString();
    ExpectAll(db, {
        {"ora_to_date('05/03/2024', 'DD/MM/YYYY')", T("2024-03-05 00:00:00")},
        {"ora_to_date('5-3-2024 14:07', 'DD/MM/YYYY HH24:MI')", T("2024-03-05 14:07:00")},
        {"ora_to_date('05032024', 'DDMMYYYY')", T("2024-03-05 00:00:00")},
        {"ora_to_date('05 de março de 2024', 'DD \"de\" Month \"de\" YYYY')", T("2024-03-05 00:00:00")},
        {"ora_to_date('05-MAR-2024', 'DD-MON-YYYY', 'nls_date_language=english')", T("2024-03-05 00:00:00")},
        {"ora_to_date('05-FEV-2024', 'DD-MON-YYYY')", T("2024-02-05 00:00:00")},
        {"ora_to_date('Terça-feira, 05/03/2024', 'Day, DD/MM/YYYY')", T("2024-03-05 00:00:00")},
        {"ora_to_date('02:30 PM', 'HH:MI AM') >= ''", I(1)},
        {"substr(ora_to_date('02:30 PM', 'HH:MI AM'), 12)", T("14:30:00")},
        {"substr(ora_to_date('12:15 AM', 'HH:MI AM'), 12)", T("00:15:00")},
        {"ora_to_date('05/03/24', 'DD/MM/RR')", T("2024-03-05 00:00:00")},
        {"ora_to_date('05/03/85', 'DD/MM/RR')", T("1985-03-05 00:00:00")},
        {"ora_to_date('2024', 'YYYY')", T(thisMonth)},
        {"ora_to_date('05/03/2024')", T("2024-03-05 00:00:00")},
        {"ora_to_date(NULL, 'DD')", Null()},
        {"ora_to_date('05-XYZ-2024', 'DD-MON-YYYY')", Err("ORA-01843: not a valid month")},
        {"ora_to_date('05/03/2024 10', 'DD/MM/YYYY')", Err("ORA-01830")},
        {"ora_to_date('30/02/2024', 'DD/MM/YYYY')", Err("ORA-01839")},
        {"ora_to_date('00/02/2024', 'DD/MM/YYYY')", Err("ORA-01847")},
        {"ora_to_date('01/00/2024', 'DD/MM/YYYY')", Err("ORA-01843")},
        {"ora_to_date('25:00', 'HH24:MI')", Err("ORA-01850")},
        {"ora_to_date('10:61', 'HH24:MI')", Err("ORA-01851")},
        {"ora_to_date('13:00', 'HH:MI')", Err("ORA-01849")},
        {"ora_to_date('x5/03/2024', 'DD/MM/YYYY')", Err("ORA-01858")},
        {"ora_to_date('05/03/2024', '\"Dia\" DD/MM/YYYY')", Err("ORA-01861: literal does not match format string")},
        {"ora_to_date('01/01/0000', 'DD/MM/YYYY')", Err("ORA-01841")},
        // YY and RR also read a whole four-digit year; YYMMDD still reads two digits
        {"ora_to_date('15/03/2024', 'DD/MM/YY')", T("2024-03-15 00:00:00")},
        {"ora_to_date('15/03/1985', 'DD/MM/RR')", T("1985-03-15 00:00:00")},
        {"ora_to_date('240315', 'YYMMDD')", T("2024-03-15 00:00:00")},
        {"ora_to_date('2,024', 'Y,YYY')", T(thisMonth)},
        // FX: the input must match exactly (FM relaxes the widths)
        {"ora_to_date('15/03/2024', 'FXDD/MM/YYYY')", T("2024-03-15 00:00:00")},
        {"ora_to_date('5/03/2024', 'FXDD/MM/YYYY')", Err("ORA-01861")},
        {"ora_to_date('15-03-2024', 'FXDD/MM/YYYY')", Err("ORA-01861")},
        {"ora_to_date('15/03/24', 'FXDD/MM/YYYY')", Err("ORA-01861")},
        {"ora_to_date('15/03/2024', 'FXDD/MM/YY')", Err("ORA-01830")},
        {"ora_to_date(' 15/03/2024', 'FXDD/MM/YYYY')", Err("ORA-01858")},
        {"ora_to_date('5/3/2024', 'FXFMDD/MM/YYYY')", T("2024-03-05 00:00:00")},
    });
}

TEST(Conversions, YearWithThousandsSeparator)
{
    Db db;
    ExpectAll(db, {
        {"ora_to_char('2024-03-05 00:00:00', 'Y,YYY')", T("2,024")},
        {"ora_to_char('0987-03-05 00:00:00', 'Y,YYY')", T("0,987")},
    });
}

TEST(Conversions, ToNumberWithFormatAndNls)
{
    Db db;
    ExpectAll(db, {
        {"ora_to_number('1.234,50', '999G999D00')", R(1234.5)},
        {"ora_to_number('1,234.50', '9G999D99', 'NLS_NUMERIC_CHARACTERS=''.,''')", R(1234.5)},
        {"ora_to_number('-1.234', '9G999')", I(-1234)},
        {"ora_to_number('12-', '99MI')", I(-12)},
        {"ora_to_number(' 12,5 ')", R(12.5)},
        {"ora_to_number(7)", I(7)},
        {"ora_to_number(NULL)", Null()},
        {"ora_to_number('12345', '999')", Err("ORA-01722")},
        {"ora_to_number('1,234', '9D9')", Err("ORA-01722")},
        {"ora_to_number('abc')", Err("ORA-01722: invalid number")},
    });
}
