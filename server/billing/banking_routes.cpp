// The portfolio's banking details, which its invoices and quotes print for paying by EFT.
#include "BankingRecords.h"
#include "http/Router.h"
#include "http/Validation.h"

#include <QRegularExpression>

namespace {

Reply showBanking(Request& req) {
    return envelope::ok(QJsonObject{{"banking_details", banking_records::get(req.membership.portfolioId)}});
}

// Replaces the details; an account number and branch code hold digits (blanks allowed between them).
Reply saveBanking(Request& req) {
    Validation v(req.body);
    banking_records::Fields f{v.text("bank_name", 100), v.text("account_holder", 150),
                              v.text("account_number", 30), v.text("branch_code", 10),
                              v.text("account_type", 30)};
    static const QRegularExpression digits("^[0-9][0-9 ]*$");
    if (!f.accountNumber.isEmpty() && !digits.match(f.accountNumber).hasMatch())
        v.reject("account_number", "The account number may hold only digits.");
    if (!f.branchCode.isEmpty() && !digits.match(f.branchCode).hasMatch())
        v.reject("branch_code", "The branch code may hold only digits.");
    v.check();
    banking_records::put(req.membership.portfolioId, f);
    return envelope::ok(QJsonObject{{"banking_details", banking_records::get(req.membership.portfolioId)}},
                        "Banking details saved");
}

} // namespace

void registerBankingRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/banking-details", Access::portfolio("bankingdetailscontroller.show"),
               showBanking);
    router.add("PUT", "/portfolios/:pid/banking-details",
               Access::portfolio("bankingdetailscontroller.update"), saveBanking);
}
