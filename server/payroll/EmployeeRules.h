#pragma once
#include <QDate>
#include <QString>
#include <optional>

// The South African references an employee record carries, checked as the issuers define them.
namespace employee_rules {

// A 13-digit identity number (Department of Home Affairs): YYMMDD, four sequence digits, the
// citizenship digit (0 citizen, 1 permanent resident, 2 refugee), one more digit and a Luhn check
// digit. Answers the date of birth it holds, or nothing when it is not a valid identity number.
// `today` decides the century: a two-digit year after this year's is read as the 1900s.
std::optional<QDate> identityBirthDate(const QString& idNumber, const QDate& today);
// Whether the text is meant as an identity number (13 digits) rather than a passport number.
bool looksLikeIdentityNumber(const QString& text);

// An income-tax reference: 10 digits starting 0, 1, 2, 3 or 9, the last a modulus-10 check digit.
bool isIncomeTaxReference(const QString& text);
// An employer's PAYE reference: 10 digits starting 7, with the same check digit.
bool isPayeReference(const QString& text);
// An employer's UIF reference: "U" and the nine digits of its PAYE reference (SARS), or the
// Department of Employment and Labour's form, seven digits, "/" and a digit ("1234567/8").
bool isUifReference(const QString& text);

// An employee code: 1 to 30 letters, digits and "-", "_", "/", "." starting with a letter or digit.
bool isEmployeeCode(const QString& text);
// A bank account number: 6 to 16 digits (blanks and dashes as people type them are dropped).
QString bankAccountDigits(const QString& text);

// The Luhn check over all digits of the text (the last digit is the check digit).
bool luhn(const QString& digits);

} // namespace employee_rules
