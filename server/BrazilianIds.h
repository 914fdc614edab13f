// Check digits of Brazilian registrations, for the demo companies and signatories.
#pragma once

#include <QString>

namespace server {

QString CnpjWithCheckDigits(const QString& first12);  // 12 digits -> 14 digits
QString CpfWithCheckDigits(const QString& first9);    // 9 digits -> 11 digits
QString FormatCpf(const QString& digits11);           // 999.999.999-99
QString InscricaoEstadualSp(const QString& first8, const QString& middle2);  // 999.999.999.999
bool CnpjValid(const QString& digits);

} // namespace server
