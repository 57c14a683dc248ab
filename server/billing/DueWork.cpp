#include "DueWork.h"

#include "Dates.h"
#include "DocumentParties.h"
#include "InvoiceDelivery.h"
#include "InvoiceDocument.h"
#include "InvoiceRecords.h"
#include "InvoiceTemplate.h"
#include "PaymentReminders.h"
#include "PdfService.h"
#include "RecurringInvoices.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "storage/Database.h"

#include <QThread>
#include <QTimeZone>
#include <cstdio>

namespace due_work {

QString dayAt(qint64 portfolioId, const QDateTime& at) {
    const QByteArray zone =
        sql::scalar("SELECT timezone FROM portfolios WHERE id = ?", {portfolioId}).toString().toUtf8();
    const QTimeZone tz = QTimeZone::isTimeZoneIdAvailable(zone) ? QTimeZone(zone) : QTimeZone::utc();
    return at.toTimeZone(tz).date().toString(Qt::ISODate);
}

bool mailInvoice(qint64 pid, qint64 iid, const QString& subject, const QString& opening,
                 const std::function<bool(const QString&)>& claim) {
    const QJsonObject inv = invoice_records::invoice(pid, iid);
    const QString email = inv.value("client_email").toString().trimmed();
    if (email.isEmpty()) return false;
    const QString number = inv.value("invoice_number").toString();
    const auto printed = pdf_service::print(
        invoice_document::html(pid, inv, invoice_template::normalize(invoice_template::builtIn())), number);
    const QString business = document_parties::businessName(invoice_document::portfolioRecord(pid));
    const QString owed =
        Money::fromJsonOrZero(inv.value("balance_due")).display(inv.value("currency").toString());
    QList<outbox::Attachment> files;
    if (!printed.pdf.isEmpty()) files.append({number + ".pdf", "application/pdf", printed.pdf});
    sql::Transaction tx;
    if (claim && !claim(email)) return false;
    outbox::put(pid, email, subject.arg(number, business),
                QStringLiteral("Dear %1,\n\n%2 Amount still owing: %3.\n\n%4\n\n%5\n")
                    .arg(inv.value("client_name").toString(),
                         opening.arg(number, dates::writtenFromIso(inv.value("due_date").toString())), owed,
                         invoice_delivery::howToPay(invoice_records::payLink(invoice_records::payToken(iid))),
                         business),
                files);
    sql::run("UPDATE invoices SET sent_at = COALESCE(sent_at, ?) WHERE id = ?", {clock_text::now(), iid});
    tx.commit();
    return true;
}

bool retried(const std::function<bool()>& piece) {
    for (int attempt = 1;; ++attempt) {
        try {
            return piece();
        } catch (const DatabaseError& e) {
            if (e.kind == DatabaseError::Failed || attempt >= 10) throw;
            QThread::msleep(20 * attempt);
        }
    }
}

Done runAt(const QDateTime& at) {
    Done done;
    done.invoices = recurring_invoices::makeDue(at); // first, so today's new invoices are known
    done.reminders = payment_reminders::sendDue(at);
    return done;
}

} // namespace due_work

DueWorkTicker::DueWorkTicker() {
    thread_ = std::thread([this] {
        while (!stop_) {
            try {
                due_work::runAt(QDateTime::currentDateTimeUtc());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "norvy-server: reminders and recurring invoices: %s\n", e.what());
            }
            std::unique_lock lock(mutex_);
            woken_.wait_for(lock, std::chrono::minutes(10), [this] { return stop_.load(); });
        }
    });
}

DueWorkTicker::~DueWorkTicker() {
    stop_ = true;
    woken_.notify_all();
    if (thread_.joinable()) thread_.join();
}
