#include "Guides.h"

namespace guides {

QString Guide::videoUrl() const {
    return "https://norvy.co.za/guides/" + id;
}

const QList<Guide>& all() {
    static const QList<Guide> list = {
        {"add-customers",
         "How to Add Customers",
         "Learn how to add and manage customer information in your database",
         "Customer Management",
         "2:45",
         "/clients",
         {"customers", "clients", "contacts", "crm", "database"},
         {"Add new customers with complete details", "Manage customer information and contacts",
          "Track customer status and engagement", "Organize your customer database"}},
        {"create-invoices",
         "How to Create Invoices",
         "Master the invoice creation process with line items and payment tracking",
         "Billing & Invoicing",
         "3:20",
         "/billing",
         {"invoices", "billing", "payments", "revenue", "accounting"},
         {"Create professional invoices with line items", "Send invoices via email to clients",
          "Track payment status and history", "Accept online payments seamlessly"}},
        {"generate-contracts",
         "How to Generate & Sign Contracts",
         "Generate contracts with AI and send them for digital signatures",
         "Document Management",
         "4:15",
         "/hr/contracts",
         {"contracts", "agreements", "signatures", "documents", "ai", "legal"},
         {"Generate contracts using AI assistance", "Send contracts for digital signature",
          "Download signed PDFs", "Use professional templates"}},
        {"create-payslips",
         "How to Create Payslips",
         "Process payroll runs and generate payslips for your team",
         "Payroll Management",
         "3:40",
         "/payroll/runs",
         {"payroll", "payslips", "salary", "wages", "compensation"},
         {"Set up payroll runs efficiently", "Calculate salaries and deductions",
          "Generate professional payslips", "Track payment history"}},
        {"add-employees",
         "How to Add Employees",
         "Add employees with complete profile information and salary details",
         "Employee Management",
         "3:52",
         "/payroll/employees",
         {"employees", "staff", "hr", "team", "hiring", "onboarding"},
         {"Add employees with complete details", "Set salary, allowances, and deductions",
          "Manage employee roles and departments", "View and edit employee information"}},
    };
    return list;
}

QStringList categories() {
    QStringList out;
    for (const Guide& g : all())
        if (!out.contains(g.category)) out << g.category;
    return out;
}

QList<Guide> filter(const QString& search, const QString& category) {
    const QString needle = search.trimmed().toLower();
    QList<Guide> out;
    for (const Guide& g : all()) {
        if (!category.isEmpty() && g.category != category) continue;
        bool hit = needle.isEmpty();
        for (const QString& text : QStringList{g.title, g.description, g.category} + g.tags + g.points)
            hit = hit || text.toLower().contains(needle);
        if (hit) out << g;
    }
    return out;
}

} // namespace guides
