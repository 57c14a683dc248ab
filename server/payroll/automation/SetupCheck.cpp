#include "SetupCheck.h"

#include "PayrollSettingsRecords.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace setup_check {
namespace {
struct EmployeeGap {
    const char* key;
    const char* condition; // over the employees table, without a WHERE
    const char* one;       // the message for one employee
    const char* many;      // %1: the count
};
const EmployeeGap kEmployeeGaps[] = {
    {"employee_salary", "salary_cents <= 0", "1 active employee has no salary.",
     "%1 active employees have no salary."},
    {"employee_bank_details",
     "(bank_account_number_sealed IS NULL OR bank_account_number_sealed = '' OR bank_branch_code IS NULL OR "
     "bank_branch_code = '')",
     "1 active employee has no bank details.", "%1 active employees have no bank details."},
    {"employee_tax_number", "(tax_number IS NULL OR tax_number = '')", "1 active employee has no tax number.",
     "%1 active employees have no tax number."},
    {"employee_identity",
     "(id_number_sealed IS NULL OR id_number_sealed = '') AND (date_of_birth IS NULL OR date_of_birth = '')",
     "1 active employee has neither an ID number nor a date of birth.",
     "%1 active employees have neither an ID number nor a date of birth."},
};

QJsonObject item(const QString& key, const QString& message, const QString& link, int count = 0) {
    QJsonObject o{{"key", key}, {"field", key}, {"message", message}, {"link", link}};
    if (count) o.insert("count", count);
    return o;
}
} // namespace

QJsonObject run(qint64 portfolioId) {
    QJsonArray missing;
    const int employees =
        sql::scalar("SELECT COUNT(*) FROM employees WHERE portfolio_id = ? AND status = 'active'",
                    {portfolioId})
            .toInt();
    if (employees == 0)
        missing << item("employees", "There are no active employees to pay.", "/payroll/employees/add");
    for (const EmployeeGap& gap : kEmployeeGaps) {
        const int n = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM employees WHERE portfolio_id = ? AND "
                                                 "status = 'active' AND %1")
                                      .arg(gap.condition),
                                  {portfolioId})
                          .toInt();
        if (n) missing << item(gap.key, n == 1 ? gap.one : QString(gap.many).arg(n), "/payroll/employees", n);
    }
    const int statutory =
        sql::scalar("SELECT COUNT(*) FROM payroll_types WHERE portfolio_id = ? AND is_system = 1 "
                    "AND is_active = 1 AND deleted_at IS NULL",
                    {portfolioId})
            .toInt();
    if (statutory == 0)
        missing << item("statutory_types", "The statutory payroll types (PAYE, UIF, SDL) are not set up.",
                        "/payroll/types");
    const payroll_settings::Stored s = payroll_settings::stored(portfolioId);
    if (!s.payDay && !(s.autoRun && s.day))
        missing << item("pay_day", "No pay day is set.", "/payroll/automation");
    const auto sdl = sql::scalar(
        "SELECT sdl_registered FROM payroll_statutory_settings WHERE portfolio_id = ?", {portfolioId});
    if (!sdl.isValid())
        missing << item("sdl_registered",
                        "Say whether the business pays SDL (payroll expected above R 500 000 in the next "
                        "twelve months).",
                        "/payroll/filing");
    if (s.payeReference.isEmpty())
        missing << item("paye_reference", "The PAYE reference number is missing.", "/payroll/automation");
    if (s.uifReference.isEmpty())
        missing << item("uif_reference", "The UIF reference number is missing.", "/payroll/automation");
    if (sdl.toLongLong() != 0 && s.sdlReference.isEmpty())
        missing << item("sdl_reference", "The SDL reference number is missing.", "/payroll/automation");
    const int n = int(missing.size());
    return {
        {"supported", true},
        {"status", n == 0 ? "ready" : "attention"},
        {"summary", n == 0 ? QStringLiteral("Payroll setup check passed.")
                           : QStringLiteral("%1 setup item%2 need attention.").arg(n).arg(n == 1 ? "" : "s")},
        {"missing_items", missing},
        {"warnings", QJsonArray()}};
}
} // namespace setup_check
