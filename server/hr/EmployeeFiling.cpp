#include "EmployeeFiling.h"

#include "HrDocumentPdf.h"
#include "HrDocumentRecords.h"
#include "http/HttpError.h"
#include "payroll/EmployeeFiles.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace hr_filing {

QJsonObject file(qint64 pid, const QJsonObject& d) {
    try {
        const qint64 employee = d.value("employee_id").toInteger();
        const QString at = d.value("acknowledged_at").toString();
        const QString notes =
            at.isEmpty() ? QStringLiteral("Filed from HR documents when it was issued.")
                         : "Acknowledged by " + d.value("acknowledged_name").toString() + " on " +
                               QLocale(QLocale::English)
                                   .toString(QDateTime::fromString(at, Qt::ISODateWithMs).toUTC(),
                                             "d MMM yyyy 'at' HH:mm 'UTC'") +
                               ".";
        const UploadedFile pdf{"file", hr_document_pdf::fileName(d), "application/pdf",
                               hr_document_pdf::pdf(pid, d)};
        const QJsonObject filed = employee_files::addDocument(
            pid, employee, d.value("employee_key").toString(), pdf,
            {{"document_type", "supporting_document"},
             {"title", d.value("title").toString() + (at.isEmpty() ? "" : " (acknowledged)")},
             {"issue_date", QDate::currentDate().toString(Qt::ISODate)},
             {"notes", notes}});
        if (const qint64 earlier = d.value("filed_document_id").toInteger(); earlier > 0) {
            try {
                employee_files::removeDocument(pid, employee, earlier);
            } catch (const HttpError&) { // removed by hand already
            }
        }
        hr_document_records::setFiled(d.value("id").toInteger(), filed.value("id").toInteger());
        return {{"filed", true}};
    } catch (const HttpError& e) {
        return {{"filed", false},
                {"filing_message",
                 "The document was created but could not be filed with the employee: " + e.message}};
    }
}

} // namespace hr_filing
