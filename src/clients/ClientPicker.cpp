#include "ClientPicker.h"

#include "ClientRules.h"
#include "service/ClientOperations.h"
#include "session/AuthSession.h"
#include "ui/RecordPicker.h"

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
    picker_ = new RecordPicker;
    picker_->button()->setObjectName("clientPickerButton");
    picker_->button()->setMinimumWidth(240);
    picker_->setPlaceholder("Search clients…");
    picker_->setSearchPlaceholder("Type a client ID, name, or email…");
    picker_->setEmptyText("No clients found.");
    picker_->setHeading("Clients");
    picker_->setLabel([this](const QJsonObject& c) { return client_rules::displayName(c, labelField_); },
                      secondLine);
    picker_->setSearch(
        [this](const QString& text, QObject*, RecordPicker::Found done) { done(matching(text), error_); });
    layout->addWidget(picker_);
    connect(picker_, &RecordPicker::chosen, this,
            [this](const QJsonObject& c) { choose(c.value("id").toVariant().toString()); });
    connect(app_.session, &AuthSession::portfolioChanged, this, &ClientPicker::load);
    load();
}

void ClientPicker::setPlaceholder(const QString& text) {
    picker_->setPlaceholder(text);
}

void ClientPicker::setSearchPlaceholder(const QString& text) {
    picker_->setSearchPlaceholder(text);
}

void ClientPicker::setEmptyText(const QString& text) {
    picker_->setEmptyText(text);
}

void ClientPicker::setGroupHeading(const QString& text) {
    picker_->setHeading(text);
}

void ClientPicker::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0 || pid == loadedFor_) return;
    loadedFor_ = pid;
    loading_ = true;
    picker_->setBusy(true);
    client_ops::getClients(*app_.service, pid, {}, this, [this](const Reply& r) {
        loading_ = false;
        clients_ = r ? r.list({"clients", "customers"}) : QJsonArray();
        error_ = r ? QString() : r.error;
        picker_->setBusy(false);
        picker_->setCurrent(client(current_));
        picker_->refresh();
    });
}

QJsonArray ClientPicker::matching(const QString& search) const {
    QJsonArray out;
    const QString needle = search.trimmed().toLower();
    for (const QJsonValue& v : clients_)
        if (needle.isEmpty() || client_rules::searchText(v.toObject()).contains(needle)) out.append(v);
    return out;
}

QJsonObject ClientPicker::client(const QString& id) const {
    if (id.isEmpty()) return {};
    for (const QJsonValue& v : clients_)
        if (v.toObject().value("id").toVariant().toString() == id) return v.toObject();
    return {};
}

QString ClientPicker::buttonText() const {
    return picker_->buttonText();
}

QStringList ClientPicker::entries(const QString& search) const {
    QStringList out;
    for (const QJsonValue& v : matching(search))
        out << client_rules::displayName(v.toObject(), labelField_) + "\n" + secondLine(v.toObject());
    return out;
}

void ClientPicker::open() {
    picker_->open();
}

void ClientPicker::setCurrentId(const QString& id) {
    current_ = id;
    picker_->setCurrent(client(id));
}

void ClientPicker::choose(const QString& id) {
    current_ = id;
    const QJsonObject c = client(id);
    picker_->setCurrent(c);
    emit changed(id);
    if (!c.isEmpty()) emit selected(c);
}
