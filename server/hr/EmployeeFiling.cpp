#include "EmployeeFiling.h"

#include "HrDocumentPdf.h"
#include "HrDocumentRecords.h"
#include "http/HttpError.h"
#include "payroll/EmployeeFiles.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace hr_filing {

qint64 fileWithEmployee(qint64 pid, const Filing& f) {
    const QJsonObject filed = employee_files::addDocument(
        pid, f.employeeId, f.employeeKey, {"file", f.fileName, "application/pdf", f.pdf},
        {{"document_type", "supporting_document"},
         {"title", f.title},
         {"issue_date", QDate::currentDate().toString(Qt::ISODate)},
         {"notes", f.notes}});
    if (f.replaces > 0) {
        try {
            employee_files::removeDocument(pid, f.employeeId, f.replaces);
        } catch (const HttpError&) { // removed by hand already
        }
    }
    return filed.value("id").toInteger();
}

QJsonObject file(qint64 pid, const QJsonObject& d) {
    try {
        const QString at = d.value("acknowledged_at").toString();
        const QString notes = at.isEmpty()
                                  ? QStringLiteral("Filed from HR documents when it was issued.")
                                  : "Acknowledged by " + d.value("acknowledged_name").toString() + " on " +
                                        QLocale(QLocale::English)
                                            .toString(QDateTime::fromString(at, Qt::ISODateWithMs).toUTC(),
                                                      "d MMM yyyy 'at' HH:mm 'UTC'") +
                                        ".";
        const qint64 filed = fileWithEmployee(
            pid, {d.value("employee_id").toInteger(), d.value("filed_document_id").toInteger(),
                  d.value("employee_key").toString(), hr_document_pdf::fileName(d),
                  d.value("title").toString() + (at.isEmpty() ? "" : " (acknowledged)"), notes,
                  hr_document_pdf::pdf(pid, d)});
        hr_document_records::setFiled(d.value("id").toInteger(), filed);
        return {{"filed", true}};
    } catch (const HttpError& e) {
        return {{"filed", false},
                {"filing_message",
                 "The document was created but could not be filed with the employee: " + e.message}};
    }
}

} // namespace hr_filing
