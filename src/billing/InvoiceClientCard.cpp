#include "InvoiceClientCard.h"

#include "InvoiceRules.h"
#include "clients/ClientDialog.h"
#include "service/ClientOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InvoiceClientCard::InvoiceClientCard(AppContext& app, const QJsonObject& invoice, bool editing,
                                     QWidget* parent)
    : QFrame(parent), app_(app), invoice_(invoice) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 14, 20, 14);
    v->addWidget(form::text("Client Information", "cardTitle"));
    if (!editing) {
        auto* grid = new QGridLayout;
        int row = 0;
        const auto show = [&](const QString& label, const QString& value, bool always) {
            if (value.isEmpty() && !always) return;
            grid->addWidget(form::fieldLabel(label), row * 2, 0);
            QLabel* text = form::text(value.isEmpty() ? "—" : value);
            text->setTextFormat(Qt::PlainText);
            grid->addWidget(text, row++ * 2 + 1, 0);
        };
        show("Client Name", invoice_.value("client_name").toString(), true);
        show("Company", invoice_.value("client_company").toString(), false);
        show("Email", invoice_.value("client_email").toString(), true);
        show("Phone", invoice_.value("client_phone").toString(), false);
        show("Address", invoice_.value("client_address").toString(), false);
        v->addLayout(grid);
        return;
    }
    v->addWidget(form::fieldLabel("Select Client"));
    client_ = new QComboBox;
    client_->setObjectName("clientField");
    client_->setEditable(true);
    client_->setInsertPolicy(QComboBox::NoInsert);
    client_->lineEdit()->setPlaceholderText("Search clients...");
    client_->addItem(form::menuText(invoice_.value("client_company").toString().isEmpty()
                                        ? invoice_.value("client_name").toString()
                                        : invoice_.value("client_company").toString()),
                     invoice_.value("client_id").toInteger());
    v->addWidget(client_);
    auto* newClient = new QPushButton("New Client");
    connect(newClient, &QPushButton::clicked, this, [this] {
        auto* dialog = new NewClientDialog(app_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &ClientDialog::created, this, [this](const QJsonObject& c) {
            client_->addItem(form::menuText(invoice_rules::clientLabel(c)), c.value("id").toInteger());
            client_->setCurrentIndex(client_->count() - 1);
            loadClients();
        });
        dialog->open();
    });
    v->addWidget(newClient, 0, Qt::AlignLeft);
    billTo_ = form::text({}, "muted");
    billTo_->setObjectName("billTo");
    billTo_->setTextFormat(Qt::PlainText);
    v->addWidget(form::fieldLabel("Bill To"));
    v->addWidget(billTo_);
    connect(client_, &QComboBox::currentIndexChanged, this, &InvoiceClientCard::showBillTo);
    showBillTo();
    loadClients();
}

qint64 InvoiceClientCard::clientId() const {
    return client_ ? client_->currentData().toLongLong() : invoice_.value("client_id").toInteger();
}

void InvoiceClientCard::loadClients() {
    client_ops::getClients(*app_.service, app_.session->portfolioId(), {}, this, [this](const Reply& r) {
        if (!r) return emit failed(r.error); // the invoice's own client stays chosen
        clients_ = r.list({"clients"});
        const qint64 chosen = clientId();
        const QSignalBlocker block(client_);
        client_->clear();
        for (const QJsonValue& v : clients_) {
            const QJsonObject c = v.toObject();
            client_->addItem(
                form::menuText(invoice_rules::clientLabel(c) + "  ·  " + c.value("email").toString()),
                c.value("id").toInteger());
        }
        client_->setCurrentIndex(std::max(0, client_->findData(chosen)));
        showBillTo();
    });
}

void InvoiceClientCard::showBillTo() {
    const qint64 id = client_->currentData().toLongLong();
    for (const QJsonValue& value : clients_)
        if (value.toObject().value("id").toInteger() == id)
            return billTo_->setText(invoice_rules::billTo(value.toObject()).join('\n'));
    billTo_->setText(invoice_.value("client_name").toString());
}
