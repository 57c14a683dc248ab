#include "LineItemEditor.h"

#include "ServicePicker.h"
#include "core/Formats.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kService = 110, kQuantity = 64, kPrice = 110, kTotal = 110, kRemove = 36;
// Below this width each line takes two rows: room for a description beside the figures.
constexpr int kWideWithCatalogue = 640, kWide = 520;

} // namespace

LineItemEditor::LineItemEditor(Options options, const QColor& ink, QWidget* parent)
    : QWidget(parent), options_(options), ink_(ink) {
    setObjectName("lineItems");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    headings_ = new QWidget;
    auto* h = new QHBoxLayout(headings_);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(form::fieldLabel(options_.catalogue ? "Description / Service" : "Description"), 1);
    for (const auto& [text, width] : QList<QPair<QString, int>>{{"", options_.catalogue ? kService : 0},
                                                                {"Quantity", kQuantity},
                                                                {"Unit Price", kPrice},
                                                                {"Total", kTotal},
                                                                {"", kRemove}}) {
        if (width == 0) continue;
        QLabel* label = form::fieldLabel(text);
        label->setFixedWidth(width);
        if (text == "Total") label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(label);
    }
    v->addWidget(headings_);
    rowBox_ = new QVBoxLayout;
    rowBox_->setSpacing(10);
    v->addLayout(rowBox_);
    add_ = new QPushButton("Add Item");
    add_->setObjectName("addItem");
    connect(add_, &QPushButton::clicked, this, [this] { addLine(); });
    v->addWidget(add_, 0, Qt::AlignLeft);
    setLines({});
}

void LineItemEditor::setCurrency(const QString& currency) {
    currency_ = currency.isEmpty() ? QStringLiteral("ZAR") : currency;
    for (int i = 0; i < rows_.size(); ++i)
        showLine(i);
}

void LineItemEditor::setServices(const QJsonArray& services, bool loading) {
    services_ = services;
    servicesLoading_ = loading;
    for (const Row& r : rows_)
        if (r.service) r.service->setServices(services_, loading);
}

void LineItemEditor::setLines(const QList<LineItem>& lines) {
    while (!rows_.isEmpty())
        delete rows_.takeLast().box;
    lines_.clear();
    for (const LineItem& l : lines.isEmpty() ? QList<LineItem>{LineItem{}} : lines) {
        lines_ << l;
        buildRow();
        showLine(int(lines_.size() - 1));
    }
    refreshButtons();
    emit changed();
}

void LineItemEditor::addLine(const LineItem& line) {
    lines_ << line;
    buildRow();
    showLine(int(lines_.size() - 1));
    refreshButtons();
    emit changed();
}

void LineItemEditor::removeLine(int index) {
    if (index < 0 || index >= lines_.size() || (options_.keepOne && lines_.size() <= 1)) return;
    lines_.removeAt(index);
    rows_.takeAt(index).box->deleteLater();
    refreshButtons();
    emit changed();
}

void LineItemEditor::setLine(int index, const QString& description, const QString& quantity,
                             const QString& unitPrice) {
    if (index < 0 || index >= rows_.size()) return;
    const Row& r = rows_[index];
    r.description->setText(description);
    r.quantity->setText(quantity);
    r.unitPrice->setText(unitPrice);
    showLine(index); // figures written back as read
}

void LineItemEditor::pickService(int index, const QJsonObject& service) {
    if (index < 0 || index >= lines_.size()) return;
    LineItem& l = lines_[index];
    l.serviceId = service.value("id").toInteger();
    l.unlinked = false;
    l.description = service.value("name").toString();
    l.serviceDescription = service.value("description").toString();
    l.unitPrice = line_items::priceFromJson(service.value("unit_price"));
    showLine(index);
    emit changed();
}

void LineItemEditor::unlink(int index) {
    if (index < 0 || index >= lines_.size()) return;
    lines_[index].serviceId = 0;
    lines_[index].unlinked = true;
    lines_[index].serviceDescription.clear();
    showLine(index);
    emit changed();
}

void LineItemEditor::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    refreshButtons();
}

QList<LineItem> LineItemEditor::fromJson(const QJsonArray& items, line_items::Reading reading) {
    QList<LineItem> out;
    for (const QJsonValue& v : items) {
        const QJsonObject i = v.toObject();
        LineItem l;
        l.description = i.value("description").toString();
        const QJsonValue q = i.value("quantity");
        l.quantity = q.isUndefined() || q.isNull()
                         ? Decimal{1, 0}
                         : line_items::quantityFrom(q.toVariant().toString(), reading);
        l.unitPrice = line_items::priceFromJson(i.value("unit_price"));
        l.serviceId = i.value("service_id").toInteger();
        out << l;
    }
    return out;
}

void LineItemEditor::buildRow() {
    Row r{};
    r.box = new QWidget;
    r.box->setObjectName(QStringLiteral("line-%1").arg(rows_.size()));
    auto* grid = new QGridLayout(r.box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    r.description = form::input("Item description", "lineDescription");
    r.description->setMinimumWidth(120);
    r.quantity = form::input("Qty", "lineQuantity");
    r.unitPrice = form::input(formats::kAmountPlaceholder, "linePrice");
    r.quantity->setToolTip("Quantity");
    r.unitPrice->setToolTip("Unit Price");
    for (QLineEdit* e : {r.quantity, r.unitPrice})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.total = form::text({}, "fieldLabel");
    r.total->setObjectName("lineTotal");
    r.total->setWordWrap(false);
    r.total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.remove = new QPushButton;
    r.remove->setIcon(icons::icon("x", ink_));
    r.remove->setToolTip("Remove item");
    r.remove->setAccessibleName("Remove");
    r.remove->setProperty("kind", "ghost");
    r.linked = form::text("Linked", "badge");
    r.linked->setProperty("tone", "info");
    r.serviceDescription = form::text({}, "muted");
    r.serviceDescription->setTextFormat(Qt::PlainText);
    r.unlink = form::link("Remove link");
    r.priceError = form::text({}, "fieldError");
    r.priceError->setTextFormat(Qt::PlainText);
    r.priceError->hide();
    for (const char* text : {"Quantity", "Unit Price", "Total"}) {
        QLabel* caption = form::text(text, "muted");
        caption->setParent(r.box);
        caption->hide();
        r.captions << caption;
    }
    if (options_.catalogue) {
        r.service = new ServicePicker;
        r.service->setServices(services_, servicesLoading_);
    }
    rows_ << r;
    place(r);
    rowBox_->addWidget(r.box);

    QWidget* box = r.box;
    const auto index = [this, box] {
        for (int i = 0; i < rows_.size(); ++i)
            if (rows_[i].box == box) return i;
        return -1;
    };
    connect(r.description, &QLineEdit::textChanged, this, [this, index](const QString& t) {
        const int i = index();
        if (i < 0 || lines_[i].description == t) return;
        lines_[i].description = t;
        emit changed();
    });
    // Typing changes the line at once; leaving a figure writes it back as read.
    const auto readFigures = [this, index] {
        const int i = index();
        if (i < 0) return;
        lines_[i].quantity = line_items::quantityFrom(rows_[i].quantity->text(), options_.reading);
        const auto price = line_items::unitPriceFrom(rows_[i].unitPrice->text(), options_.reading);
        lines_[i].unitPrice = price.value_or(Decimal{0, 2});
        const bool unreadable = !price && !rows_[i].unitPrice->text().trimmed().isEmpty();
        rows_[i].unitPrice->setProperty("invalid", unreadable);
        rows_[i].priceError->setText(unreadable ? QStringLiteral("Unit price: enter an amount such as 12,50")
                                                : QString());
        rows_[i].priceError->setVisible(unreadable);
        rows_[i].total->setText(line_items::total(lines_[i]).display(currency_));
        emit changed();
    };
    connect(r.quantity, &QLineEdit::textChanged, this, readFigures);
    connect(r.unitPrice, &QLineEdit::textChanged, this, readFigures);
    for (QLineEdit* e : {r.quantity, r.unitPrice})
        connect(e, &QLineEdit::editingFinished, this, [this, index] {
            if (const int i = index(); i >= 0) showLine(i);
        });
    connect(r.remove, &QPushButton::clicked, this, [this, index] { removeLine(index()); });
    connect(r.unlink, &QPushButton::clicked, this, [this, index] { unlink(index()); });
    if (r.service)
        connect(r.service, &ServicePicker::picked, this,
                [this, index](const QJsonObject& s) { pickService(index(), s); });
}

void LineItemEditor::place(const Row& r) {
    auto* grid = static_cast<QGridLayout*>(r.box->layout());
    QList<QWidget*> all = {r.description, r.quantity, r.unitPrice, r.total, r.remove, r.priceError};
    if (r.service) all << r.service;
    for (QWidget* w : all)
        grid->removeWidget(w);
    auto* info = r.box->findChild<QWidget*>("lineInfo");
    if (!info) {
        info = new QWidget(r.box);
        info->setObjectName("lineInfo");
        auto* h = new QHBoxLayout(info);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(r.linked);
        h->addWidget(r.serviceDescription, 1);
        h->addWidget(r.unlink);
    }
    grid->removeWidget(info);
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, 0);
    for (QLabel* caption : r.captions) {
        grid->removeWidget(caption);
        caption->setVisible(!wide_);
    }
    if (wide_) {
        int c = 0;
        grid->addWidget(r.description, 0, c++);
        if (r.service) grid->addWidget(r.service, 0, c++);
        grid->addWidget(r.quantity, 0, c++);
        grid->addWidget(r.unitPrice, 0, c++);
        grid->addWidget(r.total, 0, c++);
        grid->addWidget(r.remove, 0, c++);
        grid->addWidget(info, 1, 0, 1, c);
        grid->addWidget(r.priceError, 2, 0, 1, c, Qt::AlignRight);
        grid->setColumnStretch(0, 1);
        if (r.service) r.service->setFixedWidth(kService);
        r.quantity->setFixedWidth(kQuantity);
        r.unitPrice->setFixedWidth(kPrice);
        r.total->setFixedWidth(kTotal);
    } else {
        // Description (and the catalogue) over the figures.
        grid->addWidget(r.description, 0, 0, 1, r.service ? 3 : 4);
        if (r.service) grid->addWidget(r.service, 0, 3, 1, 1);
        grid->addWidget(info, 1, 0, 1, 4);
        for (int c = 0; c < r.captions.size(); ++c)
            grid->addWidget(r.captions[c], 2, c, c == 2 ? Qt::AlignRight : Qt::Alignment());
        grid->addWidget(r.quantity, 3, 0);
        grid->addWidget(r.unitPrice, 3, 1);
        grid->addWidget(r.total, 3, 2);
        grid->addWidget(r.remove, 3, 3);
        grid->addWidget(r.priceError, 4, 0, 1, 4);
        for (int c = 0; c < 3; ++c)
            grid->setColumnStretch(c, 1);
        QList<QWidget*> figures = {r.quantity, r.unitPrice, r.total};
        if (r.service) figures << r.service;
        for (QWidget* w : figures) {
            w->setMinimumWidth(0);
            w->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    r.remove->setFixedWidth(kRemove);
}

void LineItemEditor::showLine(int index) {
    const LineItem& l = lines_[index];
    const Row& r = rows_[index];
    for (QLineEdit* e : {r.description, r.quantity, r.unitPrice})
        e->blockSignals(true);
    if (r.description->text() != l.description) {
        r.description->setText(l.description);
        r.description->setCursorPosition(0); // the start of a long description shows
    }
    r.quantity->setText(line_items::quantityText(l.quantity));
    if (!r.unitPrice->property("invalid").toBool()) // what cannot be read stays as typed, beside its error
        r.unitPrice->setText(line_items::priceText(l.unitPrice));
    for (QLineEdit* e : {r.description, r.quantity, r.unitPrice})
        e->blockSignals(false);
    r.total->setText(line_items::total(l).display(currency_));
    const bool linked = options_.catalogue && l.serviceId > 0;
    r.linked->setVisible(linked);
    r.unlink->setVisible(linked);
    r.serviceDescription->setText(l.serviceDescription);
    r.serviceDescription->setVisible(linked && !l.serviceDescription.trimmed().isEmpty());
    r.box->findChild<QWidget*>("lineInfo")->setVisible(linked);
}

void LineItemEditor::refreshButtons() {
    add_->setEnabled(!readOnly_);
    for (const Row& r : rows_) {
        for (QWidget* w : QList<QWidget*>{r.description, r.quantity, r.unitPrice, r.unlink})
            w->setEnabled(!readOnly_);
        if (r.service) r.service->setEnabled(!readOnly_);
        r.remove->setEnabled(!readOnly_ && (!options_.keepOne || rows_.size() > 1));
    }
}

void LineItemEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = width() >= (options_.catalogue ? kWideWithCatalogue : kWide);
    if (wide == wide_) return;
    wide_ = wide;
    headings_->setVisible(wide_);
    for (const Row& r : rows_)
        place(r);
}

bool LineItemEditor::readable() const {
    for (const Row& r : rows_)
        if (!r.unitPrice->text().trimmed().isEmpty() &&
            !line_items::unitPriceFrom(r.unitPrice->text(), options_.reading))
            return false;
    return true;
}
