#include "PublicInvoiceView.h"

#include "Money.h"
#include "PayRules.h"
#include "core/Formats.h"
#include "core/PublicFiles.h"
#include "service/ServiceClient.h"
#include "ui/FormParts.h"
#include "ui/RemoteImage.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString nonEmpty(const QJsonObject& o, const QStringList& keys) {
    for (const QString& k : keys)
        if (const QString v = o.value(k).toString().trimmed(); !v.isEmpty()) return v;
    return {};
}

QString shownDate(const QJsonValue& day) {
    const QString text = formats::shortDate(day.toString());
    return text.isEmpty() ? QStringLiteral("Pending") : text;
}

QLabel* pair(QGridLayout* grid, int row, int column, const QString& title, const QString& value) {
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(form::text(title, "muted"));
    auto* v = form::text(value);
    box->addWidget(v);
    grid->addLayout(box, row, column, Qt::AlignTop);
    return v;
}

} // namespace

PublicInvoiceView::PublicInvoiceView(AppContext& app, const QJsonObject& portfolio,
                                     const QJsonObject& invoice, const QJsonArray& items,
                                     const QString& currency, const QString& amountDue, QWidget* parent)
    : QFrame(parent) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(10);
    const QString business = nonEmpty(portfolio, {"trading_name", "name"});

    auto* top = new QHBoxLayout;
    auto* brand = new QVBoxLayout;
    if (const QString logo = portfolio.value("logo_url").toString(); !logo.isEmpty()) {
        auto* image = new RemoteImage(app.service->network(), 56, QPixmap());
        image->load(publicFileUrl(logo));
        brand->addWidget(image);
    }
    brand->addWidget(form::text(business, "cardTitle"));
    QStringList lines;
    if (const QString reg = nonEmpty(portfolio, {"registration_number"}); !reg.isEmpty())
        lines << "Reg: " + reg;
    if (const QString tax = nonEmpty(portfolio, {"tax_number"}); !tax.isEmpty()) lines << "Tax: " + tax;
    for (const char* key : {"email", "phone_number"})
        if (const QString t = nonEmpty(portfolio, {key}); !t.isEmpty()) lines << t;
    if (!lines.isEmpty()) brand->addWidget(form::text(lines.join("\n"), "muted"));
    top->addLayout(brand, 1);
    auto* title = new QVBoxLayout;
    auto* word = form::text("Invoice", "screenTitle");
    word->setAlignment(Qt::AlignRight);
    auto* number = form::text(
        nonEmpty(invoice, {"invoice_number"}).isEmpty() ? "Pending" : nonEmpty(invoice, {"invoice_number"}),
        "cardTitle");
    number->setObjectName("invoiceNumber");
    number->setAlignment(Qt::AlignRight);
    title->addWidget(word);
    title->addWidget(number);
    title->addStretch();
    top->addLayout(title);
    v->addLayout(top);

    auto* parties = new QGridLayout;
    parties->setHorizontalSpacing(24);
    QString billTo = nonEmpty(invoice, {"company", "client_company"});
    if (billTo.isEmpty())
        billTo =
            (invoice.value("first_name").toString() + ' ' + invoice.value("last_name").toString()).trimmed();
    if (billTo.isEmpty()) billTo = "Invoice recipient";
    QStringList billLines{billTo};
    for (const QString& t :
         {invoice.value("email").toString(),
          (invoice.value("first_name").toString() + ' ' + invoice.value("last_name").toString()).trimmed()})
        if (!t.isEmpty() && t != billTo) billLines << t;
    pair(parties, 0, 0, "Bill To", billLines.join("\n"));
    QStringList from{business};
    if (const QString street = nonEmpty(portfolio, {"address_street"}); !street.isEmpty()) from << street;
    QStringList cityLine, postLine;
    for (const char* k : {"address_city", "address_province"})
        if (const QString t = nonEmpty(portfolio, {k}); !t.isEmpty()) cityLine << t;
    for (const char* k : {"address_postal_code", "address_country"})
        if (const QString t = nonEmpty(portfolio, {k}); !t.isEmpty()) postLine << t;
    if (!cityLine.isEmpty()) from << cityLine.join(", ");
    if (!postLine.isEmpty()) from << postLine.join(", ");
    pair(parties, 0, 1, "From", from.join("\n"));
    v->addLayout(parties);

    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(24);
    pair(facts, 0, 0, "Invoice Date", shownDate(invoice.value("issue_date")));
    pair(facts, 0, 1, "Due Date", shownDate(invoice.value("due_date")));
    pair(facts, 0, 2, "Status", pay_rules::statusText(invoice.value("status").toString()))
        ->setObjectName("invoiceStatus");
    pair(facts, 0, 3, "Currency", currency);
    v->addLayout(facts);

    auto* table = new QGridLayout;
    table->setHorizontalSpacing(16);
    table->setColumnStretch(0, 1);
    const QStringList heads{"Description", "Qty", "Price", "Amount"};
    for (int c = 0; c < heads.size(); ++c) {
        auto* h = form::text(heads[c], "fieldLabel");
        if (c > 0) h->setAlignment(Qt::AlignRight);
        table->addWidget(h, 0, c);
    }
    int row = 1;
    for (const QJsonValue& item : items) {
        const QJsonObject i = item.toObject();
        const QString qty = pay_rules::normaliseAmount(i.value("quantity").isDouble()
                                                           ? QString::number(i.value("quantity").toDouble())
                                                           : i.value("quantity").toString());
        const QStringList cells{i.value("description").toString(),
                                qty.isEmpty() ? QStringLiteral("0.00") : qty,
                                Money::fromJsonOrZero(i.value("unit_price")).display(currency),
                                Money::fromJsonOrZero(i.value("total_price")).display(currency)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = form::text(cells[c]);
            if (c > 0) cell->setAlignment(Qt::AlignRight);
            table->addWidget(cell, row, c);
        }
        ++row;
    }
    v->addLayout(table);

    auto* totals = new QGridLayout;
    totals->setColumnStretch(0, 1);
    const QString total = Money::fromJsonOrZero(invoice.value("total_amount")).display(currency);
    const QString due =
        amountDue.isEmpty() ? total : Money::fromJsonOrZero(QJsonValue(amountDue)).display(currency);
    int r = 0;
    for (const auto& [label, value] : QList<QPair<QString, QString>>{{"Total", total}, {"Amount due", due}}) {
        totals->addWidget(form::text(label, "fieldLabel"), r, 1);
        auto* figure = form::text(value, r == 1 ? "statNumber" : QString());
        figure->setAlignment(Qt::AlignRight);
        if (r == 1) figure->setObjectName("amountDue");
        totals->addWidget(figure, r++, 2);
    }
    v->addLayout(totals);

    QStringList noteLines;
    for (const QString& line : portfolio.value("description").toString().split('\n'))
        if (!line.trimmed().isEmpty()) noteLines << line.trimmed();
    if (!noteLines.isEmpty()) {
        v->addWidget(form::text("Notes", "fieldLabel"));
        v->addWidget(form::text(noteLines.join("\n"), "muted"));
    }
    if (const QString site = nonEmpty(portfolio, {"website_url"}); !site.isEmpty()) {
        v->addWidget(form::text("Website", "fieldLabel"));
        auto* link = form::link(site);
        connect(link, &QPushButton::clicked, this,
                [site] { QDesktopServices::openUrl(QUrl::fromUserInput(site)); });
        v->addWidget(link, 0, Qt::AlignLeft);
    }
}
