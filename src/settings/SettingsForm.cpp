#include "SettingsForm.h"

#include "ui/FormParts.h"
#include "ui/WheelGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
bool isBooleanText(const QJsonValue& v) {
    return v.isString() && (v.toString() == "true" || v.toString() == "false");
}
} // namespace

SettingsForm::SettingsForm(QWidget* parent) : QWidget(parent), rows_layout_(new QVBoxLayout(this)) {
    rows_layout_->setContentsMargins(0, 0, 0, 0);
    rows_layout_->setSpacing(6);
}

void SettingsForm::show(const QJsonObject& values, const QJsonArray& definitions) {
    while (QLayoutItem* item = rows_layout_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    rows_.clear();
    QHash<QString, QJsonObject> byKey;
    QStringList order;
    for (const QJsonValue& d : definitions) {
        const QString key = d.toObject().value("key").toString();
        if (!values.contains(key)) continue;
        byKey.insert(key, d.toObject());
        order << key;
    }
    for (const QString& key : values.keys()) // keys the service gave no description of, under the key itself
        if (!order.contains(key)) order << key;
    for (const QString& key : order) {
        const QJsonObject def = byKey.value(key);
        const QJsonValue v = values.value(key);
        const QString type = def.value("type").toString();
        Row row{key, {}, nullptr, nullptr};
        if (type == "boolean" || v.isBool() || isBooleanText(v)) {
            auto* box = new QCheckBox;
            const bool on = v.isBool() ? v.toBool() : v.toString() == "true";
            box->setChecked(on);
            box->setText(on ? "Enabled" : "Disabled");
            connect(box, &QCheckBox::toggled, box,
                    [box](bool c) { box->setText(c ? "Enabled" : "Disabled"); });
            row = {key, "boolean", box, nullptr};
        } else if (type == "choice") {
            auto* combo = new QComboBox;
            for (const QJsonValue& c : def.value("choices").toArray())
                combo->addItem(c.toString().replace('_', ' '), c.toString());
            combo->setCurrentIndex(std::max(0, combo->findData(v.toString())));
            row = {key, "choice", combo, nullptr};
        } else if (type == "integer") {
            auto* spin = new QSpinBox;
            spin->setRange(int(std::max<qint64>(def.value("minimum").toInteger(), INT_MIN)),
                           int(std::min<qint64>(def.value("maximum").toInteger(), INT_MAX)));
            spin->setValue(int(v.toInteger()));
            row = {key, "integer", spin, nullptr};
        } else if (v.isDouble()) {
            auto* spin = new QDoubleSpinBox;
            spin->setRange(-1e12, 1e12);
            spin->setDecimals(4);
            spin->setValue(v.toDouble());
            row = {key, "number", spin, nullptr};
        } else if (v.toString().size() > kLongText) {
            auto* area = new QPlainTextEdit(v.toString());
            area->setFixedHeight(area->fontMetrics().lineSpacing() * 3 + 16);
            row = {key, "area", area, nullptr};
        } else {
            auto* edit = new QLineEdit(v.toVariant().toString());
            if (def.contains("format")) edit->setPlaceholderText(def.value("format").toString());
            if (def.contains("max_length")) edit->setMaxLength(int(def.value("max_length").toInteger()));
            row = {key, "text", edit, nullptr};
        }
        row.editor->setObjectName("setting-" + key);
        row.editor->setEnabled(!def.value("read_only").toBool());
        const QString label = def.value("label").toString();
        auto* name = form::fieldLabel(label.isEmpty() ? key : label);
        name->setToolTip(key);
        rows_layout_->addWidget(name);
        rows_layout_->addWidget(row.editor);
        row.error = form::text({}, "fieldError");
        row.error->setWordWrap(true);
        row.error->hide();
        rows_layout_->addWidget(row.error);
        rows_ << row;
    }
    wheel_guard::install(this);
}

QJsonObject SettingsForm::values() const {
    QJsonObject out;
    for (const Row& r : rows_) {
        if (!r.editor->isEnabled())
            continue; // the service's own values go back untouched by leaving them out
        if (r.kind == "boolean")
            out.insert(r.key, static_cast<QCheckBox*>(r.editor)->isChecked());
        else if (r.kind == "choice")
            out.insert(r.key, static_cast<QComboBox*>(r.editor)->currentData().toString());
        else if (r.kind == "integer")
            out.insert(r.key, static_cast<QSpinBox*>(r.editor)->value());
        else if (r.kind == "number")
            out.insert(r.key, static_cast<QDoubleSpinBox*>(r.editor)->value());
        else if (r.kind == "area")
            out.insert(r.key, static_cast<QPlainTextEdit*>(r.editor)->toPlainText());
        else
            out.insert(r.key, static_cast<QLineEdit*>(r.editor)->text());
    }
    return out;
}

void SettingsForm::showErrors(const QJsonObject& fieldErrors) {
    for (const Row& r : rows_) {
        const QJsonValue e = fieldErrors.value(r.key);
        const QString text = e.isArray() ? e.toArray().first().toString() : e.toString();
        r.error->setText(text);
        r.error->setVisible(!text.isEmpty());
    }
}
