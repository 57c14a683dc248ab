#include "PublicFormScreen.h"

#include "core/LocalStore.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QVBoxLayout>

namespace {
QString shortId() {
    return QString::number(QRandomGenerator::global()->generate64() % 2176782336ULL, 36);
}

QJsonObject sample() {
    return {{"title", "Untitled form"},
            {"description", ""},
            {"questions", QJsonArray{QJsonObject{{"id", shortId()},
                                                 {"type", "short_text"},
                                                 {"title", "Your name"},
                                                 {"required", true}},
                                     QJsonObject{{"id", shortId()},
                                                 {"type", "single_choice"},
                                                 {"title", "Favorite color"},
                                                 {"required", false},
                                                 {"options", QJsonArray{"Red", "Green", "Blue"}}}}},
            {"responses", QJsonArray{}}};
}
} // namespace

PublicFormScreen::PublicFormScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("publicFormScreen");
    const QJsonValue stored = app_.store ? app_.store->json(key()) : QJsonValue();
    form_ =
        stored.isObject() && stored.toObject().value("questions").isArray() ? stored.toObject() : sample();
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading(form_.value("title").toString()));
    if (const QString d = form_.value("description").toString(); !d.isEmpty()) v->addWidget(form::line(d));
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    auto* card = form::card();
    auto* c = new QVBoxLayout(card);
    for (const QJsonValue& value : form_.value("questions").toArray()) {
        const QJsonObject q = value.toObject();
        const QString type = q.value("type").toString();
        const QStringList options = q.value("options").toVariant().toStringList();
        c->addWidget(form::text(q.value("title").toString() + (q.value("required").toBool() ? " *" : "")));
        std::function<QJsonValue()> read;
        if (type == "long_text") {
            auto* e = new QPlainTextEdit;
            e->setPlaceholderText("Your answer");
            e->setFixedHeight(80);
            c->addWidget(e);
            read = [e] { return QJsonValue(e->toPlainText()); };
        } else if (type == "single_choice" || type == "multiple_choice") {
            QList<QAbstractButton*> buttons;
            auto* group = new QButtonGroup(card);
            group->setExclusive(type == "single_choice");
            for (const QString& o : options) {
                QAbstractButton* b = type == "single_choice"
                                         ? static_cast<QAbstractButton*>(new QRadioButton(o))
                                         : new QCheckBox(o);
                group->addButton(b);
                c->addWidget(b);
                buttons << b;
            }
            const bool single = type == "single_choice";
            read = [buttons, single] {
                QJsonArray ticked;
                for (QAbstractButton* b : buttons)
                    if (b->isChecked()) ticked.append(b->text());
                if (single) return ticked.isEmpty() ? QJsonValue(QString()) : ticked.first();
                return QJsonValue(ticked);
            };
        } else if (type == "dropdown") {
            auto* box = new QComboBox;
            box->addItem("Select...", QString());
            for (const QString& o : options)
                box->addItem(o, o);
            wheel_guard::install(box);
            c->addWidget(box);
            read = [box] { return QJsonValue(box->currentData().toString()); };
        } else if (type == "date") {
            auto* date = new QDateEdit(QDate::currentDate());
            date->setCalendarPopup(true);
            c->addWidget(date);
            read = [date] { return QJsonValue(date->date().toString(Qt::ISODate)); };
        } else if (type == "rating") {
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setRange(0, q.value("scaleMax").toInt(5));
            c->addWidget(slider);
            read = [slider] { return QJsonValue(slider->value()); };
        } else {
            auto* e = new QLineEdit;
            e->setPlaceholderText("Your answer");
            e->setObjectName("answer-" + q.value("id").toString());
            c->addWidget(e);
            read = [e] { return QJsonValue(e->text()); };
        }
        answers_.append({q, read});
    }
    submit_ = form::primary("Submit");
    submit_->setObjectName("submitForm");
    connect(submit_, &QPushButton::clicked, this, &PublicFormScreen::submit);
    c->addWidget(submit_, 0, Qt::AlignLeft);
    v->addWidget(card);
    v->addStretch();
    markReady();
}

QString PublicFormScreen::key() const {
    const qint64 pid = app_.session ? app_.session->portfolioId() : 0;
    return "office:form:" + (pid ? QString::number(pid) : QStringLiteral("default"));
}

void PublicFormScreen::submit() {
    QJsonObject answers;
    for (const auto& [q, read] : answers_) {
        const QJsonValue a = read();
        const bool empty = (a.isString() && a.toString().isEmpty()) || a.isUndefined() ||
                           (a.isArray() && a.toArray().isEmpty());
        if (q.value("required").toBool() && empty)
            return banners_->setError("Please answer: " + q.value("title").toString());
        answers.insert(q.value("id").toString(), a);
    }
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QJsonArray responses = form_.value("responses").toArray();
    responses.append(QJsonObject{{"id", shortId()}, {"submittedAt", now}, {"answers", answers}});
    form_.insert("responses", responses);
    form_.insert("savedAt", now);
    if (app_.store) app_.store->setJson(key(), form_); // a failed write is not the respondent's concern
    banners_->setSuccess("Thanks! Your response has been recorded.");
}
