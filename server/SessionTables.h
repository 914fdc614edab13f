// The session tables of the accounting database in the Oracle dialect: global temporary tables,
// which each engine's driver gives every connection its own empty copy of. One list for both
// engines' databases.
#pragma once

namespace server {

inline constexpr const char* kSessionTableStatements[] = {
    "CREATE GLOBAL TEMPORARY TABLE VORTA.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))"
    " ON COMMIT PRESERVE ROWS",
    "CREATE INDEX VORTA.CLAUSULA_IN_CHAVE ON VORTA.CLAUSULA_IN (CHAVE, NUMERO)",
    "CREATE GLOBAL TEMPORARY TABLE VORTA.VORTA_SESSION (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER)"
    " ON COMMIT PRESERVE ROWS",
};

} // namespace server
