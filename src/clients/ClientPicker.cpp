#include "ClientPicker.h"

#include "ClientRules.h"
#include "service/ClientOperations.h"
#include "session/AuthSession.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString secondLine(const QJsonObject& c) {
    QString id = c.value("client_number").toString();
    if (id.isEmpty()) id = c.value("client_id").toVariant().toString();
    if (id.isEmpty()) id = c.value("id").toVariant().toString();
    QStringList parts;
    if (!id.isEmpty()) parts << "ID " + id;
    if (!c.value("email").toString().isEmpty()) parts << c.value("email").toString();
    return parts.join(" • ");
}
} // namespace

ClientPicker::ClientPicker(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QPushButton;
    button_->setObjectName("clientPickerButton");
    button_->setMinimumHeight(38);
    button_->setMinimumWidth(240);
    layout->addWidget(button_);
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName("pickerPopup");
    auto* pv = new QVBoxLayout(popup_);
    pv->setContentsMargins(8, 8, 8, 8);
    search_ = new QLineEdit;
    search_->setPlaceholderText("Type a client ID, name, or email…");
    headingLabel_ = new QLabel;
    headingLabel_->setObjectName("navHeading");
    list_ = new QListWidget;
    pv->addWidget(search_);
    pv->addWidget(headingLabel_);
    pv->addWidget(list_);
    popup_->resize(340, 320);
    connect(button_, &QPushButton::clicked, this, &ClientPicker::open);
    connect(search_, &QLineEdit::textChanged, this, &ClientPicker::fill);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->data(Qt::UserRole).isValid()) choose(item->data(Qt::UserRole).toString());
    });
    connect(app_.session, &AuthSession::portfolioChanged, this, &ClientPicker::load);
    load();
}

void ClientPicker::setPlaceholder(const QString& text) {
    placeholder_ = text;
    refreshButton();
}

void ClientPicker::setSearchPlaceholder(const QString& text) {
    search_->setPlaceholderText(text);
}

void ClientPicker::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0 || pid == loadedFor_) return;
    loadedFor_ = pid;
    loading_ = true;
    refreshButton();
    client_ops::getClients(*app_.service, pid, {}, this, [this](const Reply& r) {
        loading_ = false;
        clients_ = r.list({"clients", "customers"});
        refreshButton();
        fill();
    });
}

void ClientPicker::refreshButton() {
    button_->setEnabled(!loading_ && isEnabled());
    button_->setText(buttonText());
}

QString ClientPicker::buttonText() const {
    if (loading_) return "Loading…";
    for (const QJsonValue& v : clients_)
        if (v.toObject().value("id").toVariant().toString() == current_ && !current_.isEmpty())
            return client_rules::displayName(v.toObject(), labelField_);
    return placeholder_;
}

QStringList ClientPicker::entries(const QString& search) const {
    QStringList out;
    const QString needle = search.trimmed().toLower();
    for (const QJsonValue& v : clients_) {
        const QJsonObject c = v.toObject();
        if (!needle.isEmpty() && !client_rules::searchText(c).contains(needle)) continue;
        out << client_rules::displayName(c, labelField_) + "\n" + secondLine(c);
    }
    return out;
}

void ClientPicker::fill() {
    list_->clear();
    headingLabel_->setText(heading_);
    const QString needle = search_->text().trimmed().toLower();
    for (const QJsonValue& v : clients_) {
        const QJsonObject c = v.toObject();
        if (!needle.isEmpty() && !client_rules::searchText(c).contains(needle)) continue;
        auto* item = new QListWidgetItem(client_rules::displayName(c, labelField_) + "\n" + secondLine(c));
        item->setData(Qt::UserRole, c.value("id").toVariant().toString());
        list_->addItem(item);
    }
    if (list_->count() == 0) list_->addItem(new QListWidgetItem(empty_));
}

void ClientPicker::open() {
    search_->clear();
    fill();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    search_->setFocus();
}

void ClientPicker::setCurrentId(const QString& id) {
    current_ = id;
    refreshButton();
}

void ClientPicker::choose(const QString& id) {
    current_ = id;
    popup_->hide();
    refreshButton();
    emit changed(id);
    for (const QJsonValue& v : clients_)
        if (v.toObject().value("id").toVariant().toString() == id) emit selected(v.toObject());
}
