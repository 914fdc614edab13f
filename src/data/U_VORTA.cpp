/*
 * Small database helpers that run through the component named Data_Base: company name, logo,
 * current company and parent company, the server's date, the values of a numbered key set, and the
 * session parameters a host leaves behind. Each call builds its own local query, takes the
 * statement from module_sql and binds the values as parameters, so no state is kept here between
 * calls. Database errors reach the caller, except in LogotipoEmpresa, which turns them into a null
 * image.
 */
#include "U_VORTA.h"

#include "db/Query.h"
#include "sql/ModuleSql.h"
#include "toolkit/Exceptions.h"

namespace {

const QString kDatabase = QStringLiteral("Data_Base");

// Only the letters a to z change: accented letters keep their case, as the reports always showed.
QString UpperAscii(QString text)
{
    // The text is a by-value copy, so the caller's string stays as it was. For example "São"
    // becomes "SãO": 'o' (111) - 97 + 65 gives 79, 'O', while 'ã' is outside the range.
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

} // namespace

QString NomeEmpresa(double codigo_empresa)
{
    // Zero and negative codes stand for all companies and are answered without touching the
    // database.
    if (codigo_empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(kDatabase);
    q.SQL().SetText(module_sql::Text(module_sql::NomeEmpresa()));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(codigo_empresa);
    q.Open();
    return UpperAscii(q.FieldByName(QStringLiteral("NOME")).AsString());
}

std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        db::Query q(kDatabase);
        q.SQL().SetText(module_sql::Text(module_sql::LogotipoEmpresa()));
        q.Open();
        // No row, a null column and bytes that do not decode as an image all give a null pointer,
        // so callers must test the result before drawing it.
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(q.FieldByName(QStringLiteral("LOGOTIPO")).AsBytes()))
            return nullptr;
        return image;
    } catch (const std::exception&) {
        return nullptr;  // a report prints without its logo rather than not at all
    }
}

toolkit::Variant EmpresaAtual()
{
    db::Query q(kDatabase);
    q.SQL().SetText(module_sql::Text(module_sql::EmpresaAtual()));
    q.Open();
    return toolkit::Variant::Integer(int32_t(q.FieldByName(QStringLiteral("EMPRESA")).AsInteger()));
}

toolkit::TDateTime DataHoraServidor()
{
    db::Query q(kDatabase);
    q.SQL().SetText(module_sql::Text(module_sql::DataHoraServidor()));
    q.Open();
    return q.FieldByName(QStringLiteral("Data")).AsDateTime();
}

void LimpaClausulaIn(int32_t chave)
{
    db::Query q(kDatabase);
    q.SQL().SetText(module_sql::Text(module_sql::LimpaClausulaIn()));
    q.ParamByName(QStringLiteral("Chave")).SetAsInteger(chave);
    q.ExecSQL();
}

void GravaClausulaIn(int32_t chave, toolkit::Variant dado)
{
    using toolkit::VarType;
    // The enumerators index colunas below, so both lists must keep the same order.
    enum class Coluna { Numero, Data, Caracter } tipo;
    switch (dado.Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte: tipo = Coluna::Numero; break;
    case VarType::Date: tipo = Coluna::Data; break;
    case VarType::String:
    case VarType::UString: tipo = Coluna::Caracter; break;
    // Any type not listed stops here, before a query exists, so nothing is written for it.
    default: throw toolkit::Exception(QStringLiteral("Tipo de dado inválido!"));
    }
    // Only these fixed fragments are put into the statement text; the value itself goes in as the
    // DADOS parameter.
    static const QString colunas[] = {QStringLiteral("NUMERO ) "), QStringLiteral("DATA )"), QStringLiteral("CARACTER ) ")};
    db::Query q(kDatabase);
    q.SQL().SetText(module_sql::Text(module_sql::GravaClausulaIn(colunas[int(tipo)])));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    // Bound as what it is: a number or a date written as text would have to be read back with
    // the session's formats, which need not be the desktop's.
    db::Param& dados = q.ParamByName(QStringLiteral("DADOS"));
    switch (tipo) {
    case Coluna::Numero: dados.SetAsFloat(dado.ToDouble()); break;
    case Coluna::Data: dados.SetAsDateTime(dado.ToDateTime()); break;
    case Coluna::Caracter: dados.SetAsString(dado.ToString()); break;
    }
    q.ExecSQL();
}

int32_t EmpresaMatriz(double codigo_empresa)
{
    db::Query q(kDatabase);
    q.SQL().SetText(module_sql::Text(module_sql::EmpresaMatriz()));
    q.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(codigo_empresa);
    q.Open();
    return int32_t(q.FieldByName(QStringLiteral("codigo_empresa")).AsInteger());
}

QString LeParametrosSessao()
{
    db::Query q(QStringLiteral("data_base"));
    q.SQL().SetText(module_sql::Text(module_sql::LeParametrosSessao()));
    q.Open();
    QString text;
    // One line is built per row: name "*BDE*LANGUAGE" with value "2" gives "LANGUAGE=2" and a CR
    // LF. AssumeHostSession splits on that same separator and drops the empty last piece.
    for (q.First(); !q.Eof(); q.Next()) {
        QString name = q.FieldByName(QStringLiteral("name")).AsString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        text += name + QLatin1Char('=') + q.FieldByName(QStringLiteral("c_value")).AsString() + QStringLiteral("\r\n");
    }
    // The rows are deleted only after all of them are in text; an error while reading leaves
    // before the delete runs.
    q.Close();
    q.SQL().Clear();
    q.SQL().SetText(module_sql::Text(module_sql::ApagaParametrosSessao()));
    q.ExecSQL();
    return text;
}
