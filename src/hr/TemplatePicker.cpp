#include "TemplatePicker.h"

#include "service/HrDocumentOperations.h"
#include "session/AuthSession.h"
#include "ui/WheelGuard.h"

TemplatePicker::TemplatePicker(AppContext& app, const QString& kind, QWidget* parent)
    : QComboBox(parent), app_(app), kind_(kind) {
    wheel_guard::install(this);
    connect(this, &QComboBox::activated, this, [this] {
        if (const QJsonObject t = current(); !t.isEmpty()) emit chosen(t);
    });
    load();
}

QJsonObject TemplatePicker::current() const {
    const int i = currentIndex();
    return i >= 1 && i <= list_.size() ? list_.at(i - 1).toObject() : QJsonObject();
}

void TemplatePicker::load() {
    clear();
    addItem("Loading...");
    setEnabled(false);
    hr_document_ops::getTemplates(
        *app_.service, app_.session->portfolioId(), kind_, this, [this](const Reply& r) {
            clear();
            if (!r) {
                addItem("Templates could not be loaded");
                emit failed(r.error);
                return;
            }
            list_ = r.list({"templates", "items"});
            addItem("Select template...");
            for (const QJsonValue& v : std::as_const(list_)) {
                const QJsonObject t = v.toObject();
                const QString title = t.value("title").toString();
                addItem(title.isEmpty() ? "Template #" + t.value("id").toVariant().toString() : title);
            }
            setEnabled(true);
            emit loaded();
        });
}
