#include "FormFields.h"

#include "FormParts.h"
#include "Money.h"
#include "Rules.h"
#include "WheelGuard.h"
#include "core/Formats.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QString defaultPlaceholder(FieldSpec::Kind kind) {
    switch (kind) {
    case FieldSpec::Money:
        return formats::kAmountPlaceholder;
    case FieldSpec::Date:
        return QStringLiteral("YYYY-MM-DD");
    case FieldSpec::Url:
        return QStringLiteral("https://www.example.co.za");
    case FieldSpec::Colour:
        return QStringLiteral("#000000");
    default:
        return {};
    }
}

bool empty(const FieldSpec& spec, const QString& text) {
    return text.isEmpty() || (spec.kind == FieldSpec::Check && text == "false");
}
} // namespace

FormFields::FormFields(QWidget* owner) : QObject(owner), owner_(owner) {}

void FormFields::build(int group, const QList<FieldSpec>& specs, QVBoxLayout* layout) {
    QHBoxLayout* row = nullptr;
    for (const FieldSpec& spec : specs) {
        QWidget* placed = nullptr;
        QWidget* input = makeInput(spec, &placed);
        auto* box = new QVBoxLayout;
        box->setSpacing(4);
        if (spec.kind != FieldSpec::Check) box->addWidget(form::fieldLabel(spec.label, spec.required));
        box->addWidget(placed);
        if (!spec.help.isEmpty()) box->addWidget(form::text(spec.help, "muted"));
        auto* error = form::text({}, "fieldError");
        error->setTextFormat(Qt::PlainText);
        error->hide();
        box->addWidget(error);
        box->setAlignment(Qt::AlignTop); // fields side by side start level; spare room goes below
        if (spec.beside && row) {
            row->addLayout(box, 1);
        } else {
            row = new QHBoxLayout;
            row->setSpacing(12);
            row->addLayout(box, 1);
            layout->addLayout(row);
        }
        fields_.append({spec, input, error, group});
        watch(fields_.last());
        wheel_guard::install(input);
    }
}

void FormFields::watch(const Field& f) {
    const QString key = f.spec.key;
    auto changed = [this, key] {
        if (const Field* field = find(key)) {
            showProblem(*field, {});
            emit edited(key);
        }
    };
    if (auto* e = qobject_cast<QLineEdit*>(f.input)) connect(e, &QLineEdit::textChanged, this, changed);
    if (auto* e = qobject_cast<QPlainTextEdit*>(f.input))
        connect(e, &QPlainTextEdit::textChanged, this, changed);
    if (auto* c = qobject_cast<QComboBox*>(f.input))
        connect(c, &QComboBox::currentIndexChanged, this, changed);
    if (auto* c = qobject_cast<QCheckBox*>(f.input)) connect(c, &QCheckBox::toggled, this, changed);
    if (f.spec.kind == FieldSpec::Url) // tidied (or questioned) as the field is left
        connect(qobject_cast<QLineEdit*>(f.input), &QLineEdit::editingFinished, this, [this, key] {
            if (const Field* field = find(key)) {
                tidy(*field);
                showProblem(*field, problem(*field, values()));
            }
        });
}

QWidget* FormFields::makeInput(const FieldSpec& f, QWidget** placed) {
    QWidget* input = nullptr;
    switch (f.kind) {
    case FieldSpec::LongText: {
        auto* e = new QPlainTextEdit;
        e->setPlaceholderText(f.placeholder);
        e->setTabChangesFocus(true);
        e->setFixedHeight(84);
        input = e;
        break;
    }
    case FieldSpec::Choice: {
        auto* c = new QComboBox;
        c->setMinimumHeight(40);
        if (!f.placeholder.isEmpty()) c->addItem(f.placeholder, QString());
        for (const auto& [value, text] : f.choices)
            c->addItem(form::menuText(text), value);
        input = c;
        break;
    }
    case FieldSpec::Check:
        input = new QCheckBox(form::menuText(f.label));
        break;
    default: {
        auto* e = form::input(f.placeholder.isEmpty() ? defaultPlaceholder(f.kind) : f.placeholder);
        e->setMaxLength(f.kind == FieldSpec::Colour ? 7 : f.maxLength);
        e->setReadOnly(f.readOnly);
        input = e;
    }
    }
    input->setObjectName(f.key);
    if (f.readOnly && !qobject_cast<QLineEdit*>(input)) input->setEnabled(false);
    *placed = input;
    if (f.kind != FieldSpec::Colour) return input;
    // A swatch beside the text: it shows the colour and opens the picker.
    auto* text = qobject_cast<QLineEdit*>(input);
    auto* swatch = new QPushButton;
    swatch->setObjectName("colourSwatch");
    swatch->setFixedSize(40, 40);
    swatch->setToolTip("Choose a colour");
    swatch->setCursor(Qt::PointingHandCursor);
    connect(text, &QLineEdit::textChanged, swatch, [swatch](const QString& t) {
        const QColor c(t);
        swatch->setStyleSheet(c.isValid() ? QStringLiteral("background: %1; border-radius: 6px; "
                                                           "border: 1px solid #00000040;")
                                                .arg(c.name())
                                          : QString());
    });
    connect(swatch, &QPushButton::clicked, this, [this, text, label = f.label] {
        const QColor c = QColorDialog::getColor(QColor(text->text()), owner_, label);
        if (c.isValid()) text->setText(c.name());
    });
    auto* pair = new QWidget;
    auto* h = new QHBoxLayout(pair);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(swatch);
    h->addWidget(text, 1);
    *placed = pair;
    return input;
}

const FormFields::Field* FormFields::find(const QString& key) const {
    for (const Field& f : fields_)
        if (f.spec.key == key) return &f;
    return nullptr;
}

QWidget* FormFields::editor(const QString& key) const {
    const Field* f = find(key);
    return f ? f->input : nullptr;
}

int FormFields::groupOf(const QString& key) const {
    const Field* f = find(key);
    return f ? f->group : -1;
}

QString FormFields::valueText(const Field& f) const {
    if (auto* e = qobject_cast<QLineEdit*>(f.input)) return e->text().trimmed();
    if (auto* e = qobject_cast<QPlainTextEdit*>(f.input)) return e->toPlainText().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(f.input)) return c->currentData().toString();
    if (auto* c = qobject_cast<QCheckBox*>(f.input)) return c->isChecked() ? "true" : "false";
    return {};
}

void FormFields::setField(const QString& key, const QString& text) {
    const Field* f = find(key);
    if (!f) return;
    if (auto* e = qobject_cast<QLineEdit*>(f->input))
        e->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(f->input))
        e->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(f->input))
        c->setCurrentIndex(std::max(0, c->findData(text)));
    else if (auto* c = qobject_cast<QCheckBox*>(f->input))
        c->setChecked(text == "true" || text == "1");
}

QString FormFields::field(const QString& key) const {
    const Field* f = find(key);
    return f ? valueText(*f) : QString();
}

void FormFields::setValues(const QJsonObject& values) {
    for (const Field& f : fields_) {
        if (!values.contains(f.spec.key)) continue;
        const QJsonValue v = values.value(f.spec.key);
        QString text = v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString();
        if (f.spec.kind == FieldSpec::Money) text = Money::fromJsonOrZero(v).plain().replace('.', ',');
        if (f.spec.kind == FieldSpec::Date) text = text.left(10);
        if (f.spec.kind == FieldSpec::Check && v.isBool()) text = v.toBool() ? "true" : "false";
        setField(f.spec.key, text);
    }
}

QJsonObject FormFields::values() const {
    QJsonObject out;
    for (const Field& f : fields_) {
        const QString text = valueText(f);
        const QJsonValue unread = text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
        switch (f.spec.kind) {
        case FieldSpec::Money: {
            const auto m = Money::parse(text);
            out.insert(f.spec.key, m ? m->toJson() : unread);
            break;
        }
        case FieldSpec::Number: {
            const auto d = Decimal::parse(text);
            out.insert(f.spec.key, d ? QJsonValue(d->toDouble()) : unread);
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

QString FormFields::problem(const Field& f, const QJsonObject& all) const {
    const QString text = valueText(f);
    if (empty(f.spec, text))
        return f.spec.required ? QStringLiteral("%1 is required").arg(f.spec.label) : QString();
    static const QRegularExpression email("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
    static const QRegularExpression colour("^#[0-9a-fA-F]{6}$");
    switch (f.spec.kind) {
    case FieldSpec::Email:
        if (!email.match(text).hasMatch()) return "Please enter a valid email address";
        break;
    case FieldSpec::Url:
        if (!rules::normaliseWebsite(text))
            return "Please enter a valid URL format, for example https://www.yourbusiness.co.za";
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
    case FieldSpec::Colour:
        if (!colour.match(text).hasMatch()) return "Enter a colour such as #1b4c76";
        break;
    default:
        break;
    }
    if (text.size() > f.spec.maxLength) return QStringLiteral("At most %1 characters").arg(f.spec.maxLength);
    return f.spec.check ? f.spec.check(all) : QString();
}

void FormFields::tidy(const Field& f) {
    if (f.spec.kind != FieldSpec::Url) return;
    auto* e = qobject_cast<QLineEdit*>(f.input);
    const auto site = rules::normaliseWebsite(e->text().trimmed());
    if (site && *site != e->text()) e->setText(*site);
}

void FormFields::showProblem(const Field& f, const QString& text) {
    f.error->setText(text);
    f.error->setVisible(!text.isEmpty());
}

bool FormFields::filled(int group) const {
    for (const Field& f : fields_)
        if (f.group == group && f.spec.required && empty(f.spec, valueText(f))) return false;
    return true;
}

bool FormFields::check(int group) {
    const QJsonObject all = values();
    bool good = true;
    for (const Field& f : fields_) {
        if (f.group != group) continue;
        tidy(f);
        const QString p = problem(f, all);
        showProblem(f, p);
        if (!p.isEmpty() && good) f.input->setFocus();
        good = good && p.isEmpty();
    }
    return good;
}

int FormFields::setFieldErrors(const QJsonObject& errors) {
    int first = -1;
    for (const Field& f : fields_) {
        const QJsonValue e = errors.value(f.spec.key);
        const QString text = e.isArray() ? e.toArray().first().toString() : e.toString();
        showProblem(f, text);
        if (!text.isEmpty() && (first < 0 || f.group < first)) first = f.group;
    }
    return first;
}

QString FormFields::fieldError(const QString& key) const {
    const Field* f = find(key);
    return f && !f->error->isHidden() ? f->error->text() : QString();
}

bool FormFields::hasErrors(int group) const {
    for (const Field& f : fields_)
        if (f.group == group && !f.error->isHidden()) return true;
    return false;
}

void FormFields::clearErrors() {
    for (const Field& f : fields_)
        showProblem(f, {});
}
