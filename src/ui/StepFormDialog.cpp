#include "StepFormDialog.h"

#include "FormParts.h"
#include "Money.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QWidget* makeEditor(const FieldSpec& f) {
    switch (f.kind) {
    case FieldSpec::LongText: {
        auto* e = new QPlainTextEdit;
        e->setPlaceholderText(f.placeholder);
        e->setMinimumHeight(90);
        e->setMaximumHeight(140);
        return e;
    }
    case FieldSpec::Choice: {
        auto* c = new QComboBox;
        c->setMinimumHeight(40);
        for (const auto& [value, text] : f.choices)
            c->addItem(text, value);
        return c;
    }
    case FieldSpec::Check:
        return new QCheckBox(f.label);
    default: {
        auto* e =
            form::input(f.placeholder.isEmpty() && f.kind == FieldSpec::Money  ? QStringLiteral("0,00")
                        : f.placeholder.isEmpty() && f.kind == FieldSpec::Date ? QStringLiteral("YYYY-MM-DD")
                                                                               : f.placeholder);
        e->setMaxLength(f.maxLength);
        return e;
    }
    }
}
} // namespace

StepFormDialog::StepFormDialog(const QString& title, QList<FormStep> steps, QWidget* parent)
    : DialogFrame(title, parent), steps_(std::move(steps)) {
    setObjectName("stepForm");
    stepLabel_ = form::text({}, "muted");
    body()->addWidget(stepLabel_);
    pages_ = new QStackedWidget;
    body()->addWidget(pages_);
    body()->addStretch();
    for (int s = 0; s < steps_.size(); ++s) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(12);
        for (const FieldSpec& spec : steps_[s].fields) {
            QWidget* editor = makeEditor(spec);
            editor->setObjectName(spec.key);
            auto* box = new QVBoxLayout;
            box->setSpacing(4);
            if (spec.kind != FieldSpec::Check) box->addWidget(form::fieldLabel(spec.label, spec.required));
            box->addWidget(editor);
            if (!spec.help.isEmpty()) box->addWidget(form::text(spec.help, "muted"));
            auto* error = form::text({}, "fieldError");
            error->setTextFormat(Qt::PlainText);
            error->hide();
            box->addWidget(error);
            v->addLayout(box);
            fields_.append({spec, editor, error, s});
        }
        v->addStretch();
        pages_->addWidget(page);
    }
    cancel_ = addButton("Cancel");
    back_ = addButton("Back");
    next_ = addButton(submitText_, "primary");
    next_->setObjectName("submit");
    next_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(back_, &QPushButton::clicked, this, [this] { showStep(step_ - 1); });
    connect(next_, &QPushButton::clicked, this, &StepFormDialog::next);
    showStep(0);
    resize(560, 620);
}

QWidget* StepFormDialog::editor(const QString& key) const {
    for (const Field& f : fields_)
        if (f.spec.key == key) return f.editor;
    return nullptr;
}

QString StepFormDialog::valueText(const Field& f) const {
    if (auto* e = qobject_cast<QLineEdit*>(f.editor)) return e->text().trimmed();
    if (auto* e = qobject_cast<QPlainTextEdit*>(f.editor)) return e->toPlainText().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(f.editor)) return c->currentData().toString();
    if (auto* c = qobject_cast<QCheckBox*>(f.editor)) return c->isChecked() ? "true" : "false";
    return {};
}

void StepFormDialog::setValues(const QJsonObject& values) {
    for (const Field& f : fields_) {
        if (!values.contains(f.spec.key)) continue;
        const QJsonValue v = values.value(f.spec.key);
        QString text = v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString();
        if (f.spec.kind == FieldSpec::Money) text = Money::fromJsonOrZero(v).plain().replace('.', ',');
        if (f.spec.kind == FieldSpec::Date) text = text.left(10);
        if (auto* e = qobject_cast<QLineEdit*>(f.editor))
            e->setText(text);
        else if (auto* e = qobject_cast<QPlainTextEdit*>(f.editor))
            e->setPlainText(text);
        else if (auto* c = qobject_cast<QComboBox*>(f.editor))
            c->setCurrentIndex(std::max(0, c->findData(text)));
        else if (auto* c = qobject_cast<QCheckBox*>(f.editor))
            c->setChecked(v.isBool() ? v.toBool() : text == "true" || text == "1");
    }
}

QJsonObject StepFormDialog::values() const {
    QJsonObject out;
    for (const Field& f : fields_) {
        const QString text = valueText(f);
        switch (f.spec.kind) {
        case FieldSpec::Money: {
            const auto m = Money::parse(text);
            out.insert(f.spec.key,
                       m ? m->toJson() : QJsonValue(text.isEmpty() ? QJsonValue::Null : QJsonValue(text)));
            break;
        }
        case FieldSpec::Number: {
            const auto d = Decimal::parse(text);
            out.insert(f.spec.key, d ? QJsonValue(d->toDouble())
                                     : QJsonValue(text.isEmpty() ? QJsonValue::Null : QJsonValue(text)));
            break;
        }
        case FieldSpec::Check:
            out.insert(f.spec.key, text == "true");
            break;
        default:
            out.insert(f.spec.key, text);
        }
    }
    return out;
}

QString StepFormDialog::problem(const Field& f, const QJsonObject& all) const {
    const QString text = valueText(f);
    if (text.isEmpty() || (f.spec.kind == FieldSpec::Check && text == "false"))
        return f.spec.required ? QStringLiteral("%1 is required").arg(f.spec.label) : QString();
    static const QRegularExpression email("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
    switch (f.spec.kind) {
    case FieldSpec::Email:
        if (!email.match(text).hasMatch()) return "Please enter a valid email address";
        break;
    case FieldSpec::Money:
        if (!Money::parse(text)) return "Enter an amount such as 1 234,50";
        break;
    case FieldSpec::Number:
        if (!Decimal::parse(text)) return "Enter a number such as 2 or 1,5";
        break;
    case FieldSpec::Date:
        if (!QDate::fromString(text, "yyyy-MM-dd").isValid()) return "Enter a date as YYYY-MM-DD";
        break;
    default:
        break;
    }
    if (text.size() > f.spec.maxLength) return QStringLiteral("At most %1 characters").arg(f.spec.maxLength);
    return f.spec.check ? f.spec.check(all) : QString();
}

bool StepFormDialog::checkStep(int step) {
    const QJsonObject all = values();
    bool good = true;
    for (const Field& f : fields_) {
        if (f.step != step) continue;
        const QString p = problem(f, all);
        f.error->setText(p);
        f.error->setVisible(!p.isEmpty());
        if (!p.isEmpty() && good) f.editor->setFocus();
        good = good && p.isEmpty();
    }
    return good;
}

void StepFormDialog::next() {
    setError({});
    if (!checkStep(step_)) return;
    if (step_ + 1 < steps_.size()) return showStep(step_ + 1);
    emit submitted(values());
}

void StepFormDialog::showStep(int step) {
    step_ = std::clamp(step, 0, int(steps_.size()) - 1);
    pages_->setCurrentIndex(step_);
    const bool several = steps_.size() > 1;
    stepLabel_->setVisible(several);
    stepLabel_->setText(
        QStringLiteral("Step %1 of %2: %3").arg(step_ + 1).arg(steps_.size()).arg(steps_[step_].title));
    back_->setVisible(several && step_ > 0);
    next_->setText(step_ + 1 < steps_.size() ? QStringLiteral("Next") : submitText_);
}

void StepFormDialog::setFieldErrors(const QJsonObject& errors) {
    int first = -1;
    for (const Field& f : fields_) {
        const QJsonValue e = errors.value(f.spec.key);
        const QString text = e.isArray() ? e.toArray().first().toString() : e.toString();
        f.error->setText(text);
        f.error->setVisible(!text.isEmpty());
        if (!text.isEmpty() && (first < 0 || f.step < first)) first = f.step;
    }
    if (first >= 0) showStep(first);
}

QString StepFormDialog::fieldError(const QString& key) const {
    for (const Field& f : fields_)
        if (f.spec.key == key) return f.error->isVisible() ? f.error->text() : QString();
    return {};
}

void StepFormDialog::setBusy(bool busy, const QString& text) {
    next_->setEnabled(!busy);
    back_->setEnabled(!busy);
    cancel_->setEnabled(!busy);
    next_->setText(busy ? text : (step_ + 1 < steps_.size() ? QStringLiteral("Next") : submitText_));
}

void StepFormDialog::setSubmitText(const QString& text) {
    submitText_ = text;
    showStep(step_);
}
