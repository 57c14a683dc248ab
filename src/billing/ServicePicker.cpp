#include "ServicePicker.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString entry(const QJsonObject& s) {
    const QString description = s.value("description").toString().trimmed();
    return description.isEmpty() ? s.value("name").toString()
                                 : s.value("name").toString() + "\n" + description;
}
} // namespace

ServicePicker::ServicePicker(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QPushButton("Service…");
    button_->setObjectName("servicePicker");
    button_->setToolTip("Search services...");
    layout->addWidget(button_);
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName("pickerPopup");
    auto* pv = new QVBoxLayout(popup_);
    pv->setContentsMargins(8, 8, 8, 8);
    search_ = new QLineEdit;
    search_->setObjectName("serviceSearch");
    search_->setPlaceholderText("Search services...");
    list_ = new QListWidget;
    list_->setWordWrap(true);
    auto* close = new QPushButton("Close");
    pv->addWidget(search_);
    pv->addWidget(list_);
    pv->addWidget(close, 0, Qt::AlignRight);
    popup_->resize(340, 320);
    connect(button_, &QPushButton::clicked, this, &ServicePicker::open);
    connect(close, &QPushButton::clicked, popup_, &QWidget::hide);
    connect(search_, &QLineEdit::textChanged, this, &ServicePicker::fill);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->data(Qt::UserRole).isValid()) choose(item->data(Qt::UserRole).toInt());
    });
}

void ServicePicker::setServices(const QJsonArray& services, bool loading) {
    services_ = services;
    loading_ = loading;
    button_->setText(loading ? "Loading..." : "Service…");
    fill();
}

QStringList ServicePicker::entries(const QString& search) const {
    QStringList out;
    for (const QJsonValue& v : services_)
        if (v.toObject().value("name").toString().contains(search.trimmed(), Qt::CaseInsensitive))
            out << entry(v.toObject());
    return out;
}

void ServicePicker::fill() {
    list_->clear();
    if (loading_) return list_->addItem("Loading...");
    const QString needle = search_->text().trimmed();
    for (int i = 0; i < services_.size(); ++i) {
        const QJsonObject s = services_.at(i).toObject();
        if (!s.value("name").toString().contains(needle, Qt::CaseInsensitive)) continue;
        auto* item = new QListWidgetItem(entry(s));
        item->setData(Qt::UserRole, i);
        list_->addItem(item);
    }
    if (list_->count() == 0) list_->addItem("No matching services");
}

void ServicePicker::open() {
    search_->clear();
    fill();
    popup_->move(button_->mapToGlobal(QPoint(0, button_->height())));
    popup_->show();
    search_->setFocus();
}

void ServicePicker::choose(int index) {
    if (index < 0 || index >= services_.size()) return;
    popup_->hide();
    emit picked(services_.at(index).toObject());
}
