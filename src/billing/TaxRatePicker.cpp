#include "TaxRatePicker.h"

#include "LineItems.h"
#include "core/Formats.h"
#include "ui/FormParts.h"
#include "ui/RecordPicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
Decimal percentageOf(const QJsonObject& rate) {
    return Decimal::fromJson(rate.value("percentage"), 2).value_or(Decimal{0, 0});
}
QString label(const QJsonObject& rate) {
    if (rate.value("id").toString() == "none") return QStringLiteral("None (0%)");
    return QStringLiteral("%1 (%2)").arg(rate.value("name").toString(), formats::rate(percentageOf(rate)));
}
bool same(Decimal a, Decimal b) {
    return a.plain() == b.plain();
}
} // namespace

TaxRatePicker::TaxRatePicker(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    picker_ = new RecordPicker;
    picker_->button()->setObjectName("taxRatePicker");
    picker_->setPlaceholder("Select tax rate");
    picker_->setSearchPlaceholder("Search tax rates...");
    picker_->setEmptyText("No rates found.");
    picker_->setLabel(label);
    picker_->setBusy(true);
    picker_->setSearch(
        [this](const QString& text, QObject*, RecordPicker::Found done) { done(choices(text), {}); });
    number_ = form::input("0", "taxNumber");
    number_->hide();
    error_ = form::text({}, "fieldError");
    error_->hide();
    v->addWidget(picker_);
    v->addWidget(number_);
    v->addWidget(error_);
    connect(picker_, &RecordPicker::chosen, this, [this](const QJsonObject& rate) {
        rate_ = percentageOf(rate);
        emit changed(rate_);
    });
    connect(number_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const auto read = line_items::rateFrom(text);
        error_->setText(read ? QString() : QStringLiteral("Enter a rate from 0 to 100, such as 15 or 14,5"));
        error_->setVisible(!read);
        rate_ = read.value_or(Decimal{0, 0});
        emit changed(rate_);
    });
}

QJsonArray TaxRatePicker::choices(const QString& search) const {
    QJsonArray out;
    const QString s = search.trimmed();
    if (QStringLiteral("None").contains(s, Qt::CaseInsensitive))
        out.append(QJsonObject{{"id", "none"}, {"name", "None"}, {"percentage", 0}});
    for (const QJsonValue& v : rates_)
        if (v.toObject().value("name").toString().contains(s, Qt::CaseInsensitive)) out.append(v);
    return out;
}

void TaxRatePicker::setRates(const QJsonArray& rates) {
    rates_ = rates;
    picker_->setBusy(false);
    picker_->setVisible(!rates_.isEmpty());
    number_->setVisible(rates_.isEmpty());
    setRate(rate_);
}

std::optional<Decimal> TaxRatePicker::defaultRate() const {
    for (const QJsonValue& v : rates_) {
        const QJsonValue d = v.toObject().value("is_default");
        if (d.toBool() || d.toInt() == 1) return percentageOf(v.toObject());
    }
    return std::nullopt;
}

void TaxRatePicker::setRate(Decimal rate) {
    rate_ = rate;
    const QString text = rate.plain().replace('.', ',');
    if (number_->text() != text) {
        number_->blockSignals(true);
        number_->setText(text);
        number_->blockSignals(false);
        error_->hide();
    }
    if (rates_.isEmpty()) return;
    for (const QJsonValue& v : choices({}))
        if (same(percentageOf(v.toObject()), rate)) return picker_->setCurrent(v.toObject());
    // A stored rate that is none of the portfolio's rates any more is kept and named as such.
    picker_->setCurrent(QJsonObject{{"id", "kept"}, {"name", "As saved"}, {"percentage", rate.plain()}});
}

void TaxRatePicker::choose(int index) {
    const QJsonArray all = choices({});
    if (index < 0 || index >= all.size()) return;
    picker_->setCurrent(all.at(index).toObject());
    rate_ = percentageOf(all.at(index).toObject());
    emit changed(rate_);
}

bool TaxRatePicker::readable() const {
    return !rates_.isEmpty() || line_items::rateFrom(number_->text()).has_value();
}

QString TaxRatePicker::buttonText() const {
    return picker_->buttonText();
}

QString TaxRatePicker::error() const {
    return error_->isHidden() ? QString() : error_->text();
}
