#include "StepFormDialog.h"

#include "FormParts.h"
#include "Money.h"
#include "Rules.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kFillFirst = QStringLiteral("Please fill in all required fields before continuing.");

QString defaultPlaceholder(FieldSpec::Kind kind) {
    switch (kind) {
    case FieldSpec::Money:
        return QStringLiteral("0,00");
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
} // namespace

StepFormDialog::StepFormDialog(const QString& title, QList<FormStep> steps, QWidget* parent)
    : DialogFrame(title, parent), steps_(std::move(steps)) {
    setObjectName("stepForm");
    stepLabel_ = form::text({}, "stepLabel");
    body()->addWidget(stepLabel_);
    progress_ = new QProgressBar;
    progress_->setRange(0, int(steps_.size()));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    body()->addWidget(progress_);
    pages_ = new QStackedWidget;
    body()->addWidget(pages_);
    body()->addStretch();
    for (int s = 0; s < steps_.size(); ++s) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(0, 4, 0, 0);
        v->setSpacing(12);
        if (!steps_[s].heading.isEmpty()) v->addWidget(form::text(steps_[s].heading, "cardTitle"));
        if (!steps_[s].line.isEmpty()) v->addWidget(form::text(steps_[s].line, "muted"));
        QHBoxLayout* row = nullptr;
        for (const FieldSpec& spec : steps_[s].fields) {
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
                v->addLayout(row);
            }
            fields_.append({spec, input, error, s});
        }
        v->addStretch();
        pageLayouts_.append(v);
        pages_->addWidget(page);
    }
    for (const Field& f : fields_) {
        const QString key = f.spec.key;
        auto changed = [this, key] {
            if (const Field* field = find(key)) edited(*field);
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
    back_ = new QPushButton("Back");
    back_->setMinimumHeight(40);
    buttons()->insertWidget(0, back_);
    hint_ = form::text(kFillFirst, "muted");
    hint_->setObjectName("hint");
    buttons()->insertWidget(1, hint_, 1);
    cancel_ = addButton("Cancel");
    next_ = addButton(nextText_, "primary");
    next_->setObjectName("submit");
    next_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(back_, &QPushButton::clicked, this, &StepFormDialog::back);
    connect(next_, &QPushButton::clicked, this, [this] {
        if (step_ + 1 < steps_.size())
            next();
        else
            submit();
    });
    showStep(0);
    resize(600, 700); // capped to the screen when shown
}

QWidget* StepFormDialog::makeInput(const FieldSpec& f, QWidget** placed) {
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
        const QColor c = QColorDialog::getColor(QColor(text->text()), this, label);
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

const StepFormDialog::Field* StepFormDialog::find(const QString& key) const {
    for (const Field& f : fields_)
        if (f.spec.key == key) return &f;
    return nullptr;
}

QWidget* StepFormDialog::editor(const QString& key) const {
    const Field* f = find(key);
    return f ? f->input : nullptr;
}

void StepFormDialog::addToStep(int step, QWidget* widget) {
    QVBoxLayout* v = pageLayouts_.value(step - 1);
    if (v) v->insertWidget(v->count() - 1, widget);
}

QString StepFormDialog::valueText(const Field& f) const {
    if (auto* e = qobject_cast<QLineEdit*>(f.input)) return e->text().trimmed();
    if (auto* e = qobject_cast<QPlainTextEdit*>(f.input)) return e->toPlainText().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(f.input)) return c->currentData().toString();
    if (auto* c = qobject_cast<QCheckBox*>(f.input)) return c->isChecked() ? "true" : "false";
    return {};
}

void StepFormDialog::setField(const QString& key, const QString& text) {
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

QString StepFormDialog::field(const QString& key) const {
    const Field* f = find(key);
    return f ? valueText(*f) : QString();
}

void StepFormDialog::setValues(const QJsonObject& values) {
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

QJsonObject StepFormDialog::values() const {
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

QString StepFormDialog::problem(const Field& f, const QJsonObject& all) const {
    const QString text = valueText(f);
    if (text.isEmpty() || (f.spec.kind == FieldSpec::Check && text == "false"))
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

void StepFormDialog::tidy(const Field& f) {
    if (f.spec.kind != FieldSpec::Url) return;
    auto* e = qobject_cast<QLineEdit*>(f.input);
    const auto site = rules::normaliseWebsite(e->text().trimmed());
    if (site && *site != e->text()) e->setText(*site);
}

void StepFormDialog::showProblem(const Field& f, const QString& text) {
    f.error->setText(text);
    f.error->setVisible(!text.isEmpty());
}

bool StepFormDialog::stepFilled(int step) const {
    for (const Field& f : fields_) {
        if (f.step != step || !f.spec.required) continue;
        const QString text = valueText(f);
        if (text.isEmpty() || (f.spec.kind == FieldSpec::Check && text == "false")) return false;
    }
    return true;
}

bool StepFormDialog::canGoOn() const {
    return stepFilled(step_);
}

bool StepFormDialog::checkStep(int step) {
    const QJsonObject all = values();
    bool good = true;
    for (const Field& f : fields_) {
        if (f.step != step) continue;
        tidy(f);
        const QString p = problem(f, all);
        showProblem(f, p);
        if (!p.isEmpty() && good) f.input->setFocus();
        good = good && p.isEmpty();
    }
    return good;
}

void StepFormDialog::next() {
    if (busy_ || step_ + 1 >= steps_.size()) return;
    if (!stepFilled(step_)) {
        checkStep(step_);
        return setError(kFillFirst);
    }
    if (!checkStep(step_)) return;
    setError({});
    showStep(step_ + 1);
}

void StepFormDialog::back() {
    if (busy_ || step_ == 0) return;
    setError({});
    showStep(step_ - 1);
}

void StepFormDialog::submit() {
    if (busy_) return;
    for (int s = 0; s < steps_.size(); ++s) {
        const bool filled = stepFilled(s);
        if (checkStep(s)) continue;
        showStep(s);
        return setError(filled ? QString() : QStringLiteral("Please fill in all required fields."));
    }
    setError({});
    emit submitted(values());
}

void StepFormDialog::restart() {
    for (const Field& f : fields_)
        showProblem(f, {});
    setError({});
    showStep(0);
}

void StepFormDialog::edited(const Field& f) {
    showProblem(f, {});
    setError({});
    refreshButtons();
}

void StepFormDialog::showStep(int step) {
    step_ = std::clamp(step, 0, int(steps_.size()) - 1);
    // The stack takes the shown step's height, so a short step does not scroll.
    for (int i = 0; i < pages_->count(); ++i)
        pages_->widget(i)->setSizePolicy(i == step_ ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                         i == step_ ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    pages_->setCurrentIndex(step_);
    pages_->adjustSize();
    const bool several = steps_.size() > 1;
    stepLabel_->setVisible(several);
    progress_->setVisible(several);
    stepLabel_->setText(
        QStringLiteral("Step %1 of %2: %3").arg(step_ + 1).arg(steps_.size()).arg(steps_[step_].title));
    progress_->setValue(step_ + 1);
    refreshButtons();
}

void StepFormDialog::refreshButtons() {
    const bool last = step_ + 1 >= steps_.size();
    const bool filled = stepFilled(step_);
    back_->setVisible(steps_.size() > 1);
    back_->setEnabled(step_ > 0 && !busy_);
    cancel_->setEnabled(!busy_);
    next_->setEnabled(filled && !busy_);
    next_->setText(busy_ ? busyText_ : last ? submitText_ : nextText_);
    hint_->setVisible(!filled && !busy_);
}

void StepFormDialog::setFieldErrors(const QJsonObject& errors) {
    int first = -1;
    for (const Field& f : fields_) {
        const QJsonValue e = errors.value(f.spec.key);
        const QString text = e.isArray() ? e.toArray().first().toString() : e.toString();
        showProblem(f, text);
        if (!text.isEmpty() && (first < 0 || f.step < first)) first = f.step;
    }
    if (first >= 0) showStep(first);
}

QString StepFormDialog::fieldError(const QString& key) const {
    const Field* f = find(key);
    return f && !f->error->isHidden() ? f->error->text() : QString();
}

void StepFormDialog::setBusy(bool busy, const QString& text) {
    busy_ = busy;
    busyText_ = text;
    refreshButtons();
}

void StepFormDialog::setSubmitText(const QString& text) {
    submitText_ = text;
    refreshButtons();
}

void StepFormDialog::setNextText(const QString& text) {
    nextText_ = text;
    refreshButtons();
}
