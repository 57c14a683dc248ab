#include "Demo.h"

#include "billing/TaxRecords.h"
#include "core/Clock.h"
#include "identity/Passwords.h"
#include "identity/Tokens.h"
#include "payroll/EmployeeRecords.h"
#include "storage/Database.h"

#include <cstdio>

namespace demo {

namespace {
// A few staff so the employee screens have people on first look; the ID numbers pass their check digit.
void seedEmployees(qint64 portfolioId) {
    struct Person {
        const char *first, *last, *email, *id, *department, *position, *hired;
        double salary;
    };
    const Person people[] = {
        {"Sipho", "Dlamini", "sipho@nkosidigital.co.za", "8804125123080", "Engineering", "Software Developer",
         "2021-02-01", 42500},
        {"Lerato", "Mokoena", "lerato@nkosidigital.co.za", "9207170800082", "Finance", "Bookkeeper",
         "2022-07-01", 28750.5},
        {"Pieter", "van der Merwe", "pieter@nkosidigital.co.za", "7509230191085", "Sales", "Account Manager",
         "2019-05-13", 36000},
        {"Naledi", "Khumalo", "naledi@nkosidigital.co.za", "0102285631085", "Operations",
         "Office Administrator", "2024-01-15", 19800},
    };
    for (const Person& p : people)
        employee_records::save(portfolioId, {{"first_name", p.first},
                                             {"last_name", p.last},
                                             {"email", p.email},
                                             {"phone", "+27115550100"},
                                             {"id_number", p.id},
                                             {"department", p.department},
                                             {"position", p.position},
                                             {"hire_date", p.hired},
                                             {"salary", p.salary}});
}
} // namespace

void seed(const QString& given) {
    const QString email = "demo@norvy.co.za";
    if (sql::scalar("SELECT id FROM users WHERE email = ?", {email}).isValid()) {
        std::fprintf(stdout, "demo account already present: %s\n", qPrintable(email));
        return;
    }
    const QString password = given.isEmpty() ? "Demo-" + tokens::randomToken().left(12) + "1a" : given;
    const QString now = clock_text::now();
    sql::Transaction tx;
    const qint64 userId = sql::insert(
        "INSERT INTO users (email, password_hash, first_name, last_name, phone, global_role, "
        "created_at, updated_at) VALUES (?, ?, 'Thandi', 'Nkosi', '+27821234567', 'member', ?, ?)",
        {email, passwords::hash(password), now, now});
    const qint64 portfolioId = sql::insert(
        "INSERT INTO portfolios (owner_id, name, trading_name, description, company_type, industry, "
        "registration_number, "
        "tax_number, registration_date, phone_number, email, website_url, address_street, address_city, "
        "address_province, "
        "address_postal_code, created_at, updated_at) VALUES (?, 'Nkosi Digital (Pty) Ltd', 'Nkosi Digital', "
        "'FNB Business Cheque 62812345678, branch 250655', 'private_company', 'Technology', "
        "'2019/123456/07', "
        "'4123456789', '2019-03-01', '+27115550100', 'accounts@nkosidigital.co.za', "
        "'https://nkosidigital.co.za', "
        "'14 Juta Street, Braamfontein', 'Johannesburg', 'Gauteng', '2001', ?, ?)",
        {userId, now, now});
    sql::run(
        "INSERT INTO portfolio_members (portfolio_id, user_id, role, created_at) VALUES (?, ?, 'owner', ?)",
        {portfolioId, userId, now});
    tax_records::addStandardVat(portfolioId);
    tx.commit();
    seedEmployees(portfolioId);
    std::fprintf(stdout, "demo account: %s password: %s\n", qPrintable(email), qPrintable(password));
}

} // namespace demo
