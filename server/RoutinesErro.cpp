// PKG_ERRO: the message shown to the user for an engine error.
#include "server/ErrorMessages.h"
#include "server/RoutineSupport.h"

namespace server::routines {

void RegisterErrorPackage(db::sqlite::Registry& registry)
{
    db::sqlite::Routine r;
    r.name = QStringLiteral("VORTA.PKG_ERRO.MENSAGEM_ERRO");
    r.args = {db::sqlite::SqlType::Varchar2};
    r.result = db::sqlite::SqlType::Varchar2;
    r.deterministic = true;
    r.impl = [](db::sqlite::CallContext&, const std::vector<Value>& args) -> Value {
        const QString text = MensagemErro(TextArg(args[0]));
        if (text.isEmpty())
            return {};
        return text;
    };
    registry.Add(std::move(r));
}

} // namespace server::routines
