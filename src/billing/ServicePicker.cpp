#include "ServicePicker.h"

#include "ui/RecordPicker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString description(const QJsonObject& s) {
    return s.value("description").toString().trimmed();
}
QString name(const QJsonObject& s) {
    return s.value("name").toString();
}
} // namespace

ServicePicker::ServicePicker(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    picker_ = new RecordPicker;
    picker_->button()->setObjectName("servicePicker");
    picker_->button()->setToolTip("Search services...");
    picker_->setPlaceholder("Service…");
    picker_->setKeepsPlaceholder(true);
    picker_->setSearchPlaceholder("Search services...");
    picker_->setEmptyText("No matching services");
    picker_->searchBox()->setObjectName("serviceSearch");
    picker_->setLabel(name, description);
    picker_->setSearch(
        [this](const QString& text, QObject*, RecordPicker::Found done) { done(matching(text), {}); });
    layout->addWidget(picker_);
    connect(picker_, &RecordPicker::chosen, this, &ServicePicker::picked);
}

QPushButton* ServicePicker::button() const {
    return picker_->button();
}

void ServicePicker::setServices(const QJsonArray& services, bool loading) {
    services_ = services;
    picker_->setBusy(loading);
    picker_->refresh();
}

QJsonArray ServicePicker::matching(const QString& search) const {
    QJsonArray out;
    for (const QJsonValue& v : services_)
        if (name(v.toObject()).contains(search.trimmed(), Qt::CaseInsensitive)) out.append(v);
    return out;
}

QStringList ServicePicker::entries(const QString& search) const {
    QStringList out;
    for (const QJsonValue& v : matching(search)) {
        const QJsonObject s = v.toObject();
        out << (description(s).isEmpty() ? name(s) : name(s) + "\n" + description(s));
    }
    return out;
}

void ServicePicker::open() {
    picker_->open();
}

void ServicePicker::choose(int index) {
    if (index < 0 || index >= services_.size()) return;
    emit picked(services_.at(index).toObject());
}
