#include "InvoiceItemsCard.h"

#include "LineItemEditor.h"
#include "ui/FormParts.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

InvoiceItemsCard::InvoiceItemsCard(const QJsonObject& invoice, const QString& currency, bool editing,
                                   const QColor& ink, QWidget* parent)
    : QFrame(parent) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 14, 20, 14);
    v->addWidget(form::text("Invoice Items", "cardTitle"));
    const QJsonArray items = invoice.value("items").toArray();
    if (editing) {
        editor_ = new LineItemEditor({line_items::Reading::DecimalQuantities, false, false}, ink);
        editor_->setCurrency(currency);
        editor_->setLines(LineItemEditor::fromJson(items, line_items::Reading::DecimalQuantities));
        v->addWidget(editor_);
        return;
    }
    if (items.isEmpty()) {
        v->addWidget(form::text("No items", "muted"));
        return;
    }
    auto* grid = new QGridLayout;
    const QStringList titles = {"Description", "Quantity", "Unit Price", "Total"};
    for (int i = 0; i < titles.size(); ++i)
        grid->addWidget(form::fieldLabel(titles[i]), 0, i, i ? Qt::AlignRight : Qt::Alignment());
    int row = 1;
    for (const QJsonValue& value : items) {
        const QJsonObject i = value.toObject();
        QLabel* description = form::text(i.value("description").toString());
        description->setTextFormat(Qt::PlainText);
        grid->addWidget(description, row, 0);
        const QStringList figures = {Decimal::fromJson(i.value("quantity")).value_or(Decimal{}).plain(),
                                     Money::fromJsonOrZero(i.value("unit_price")).display(currency),
                                     Money::fromJsonOrZero(i.value("total_price")).display(currency)};
        for (int c = 0; c < figures.size(); ++c) {
            QLabel* figure = form::text(figures[c]);
            figure->setWordWrap(false);
            grid->addWidget(figure, row, c + 1, Qt::AlignRight);
        }
        ++row;
    }
    grid->setColumnStretch(0, 1);
    grid->setHorizontalSpacing(16);
    v->addLayout(grid);
}
