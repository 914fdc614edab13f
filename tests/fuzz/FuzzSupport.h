// What the fuzz targets share: the input as text, and a small accounting-like schema that the
// statements are translated against and run on.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QString Text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Oracle-dialect statements that make the schema (tables with keys, a view, a global temporary
// table with an index) and a few rows.
inline const char* const kSeedSchema[] = {
    "CREATE TABLE VORTA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60), CGC VARCHAR2(14))",
    "CREATE TABLE VORTA_FIS.CONTA (CODIGO NUMBER PRIMARY KEY, CODIGO_EMPRESA NUMBER(4), CLASSIFICACAO VARCHAR2(40), "
    "DESCRICAO VARCHAR2(100), ATIVA NUMBER(1) DEFAULT 1)",
    "CREATE TABLE VORTA_FIS.LANCAMENTO (ID NUMBER, CODIGO NUMBER, DATA DATE, TIPO CHAR(1), VALOR NUMBER(15,2))",
    "CREATE INDEX VORTA_FIS.LANCAMENTO_DATA ON VORTA_FIS.LANCAMENTO (DATA)",
    "CREATE VIEW VORTA_FIS.SALDOS AS SELECT CODIGO, SUM(VALOR) TOTAL, MAX(DATA) ULTIMA FROM VORTA_FIS.LANCAMENTO GROUP BY CODIGO",
    "CREATE GLOBAL TEMPORARY TABLE VORTA.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))",
    "CREATE INDEX VORTA.CLAUSULA_IN_CHAVE ON VORTA.CLAUSULA_IN (CHAVE, NUMERO)",
    "INSERT INTO VORTA_FIS.EMPRESA VALUES (1, 'MATRIZ LTDA', '11222333000181')",
    "INSERT INTO VORTA_FIS.EMPRESA VALUES (2, 'Filial São Paulo', NULL)",
    "INSERT INTO VORTA_FIS.CONTA VALUES (10, 1, '1', 'ATIVO', 1)",
    "INSERT INTO VORTA_FIS.CONTA VALUES (11, 1, '1.1', 'Caixa', 1)",
    "INSERT INTO VORTA_FIS.CONTA VALUES (12, 2, '1.1.1', 'Bancos', 0)",
    "INSERT INTO VORTA_FIS.LANCAMENTO VALUES (1, 11, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'D', 100.25)",
    "INSERT INTO VORTA_FIS.LANCAMENTO VALUES (2, 12, TO_DATE('31/12/2023', 'DD/MM/YYYY'), 'C', -7.5)",
};

} // namespace fuzz
