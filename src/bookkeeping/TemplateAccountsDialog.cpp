#include "TemplateAccountsDialog.h"

#include "AccountChart.h"
#include "nav/AppContext.h"
#include "service/AccountOperations.h"
#include "service/Envelope.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QStyle>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

TemplateAccountsDialog::TemplateAccountsDialog(AppContext& app, const QJsonArray& existing, QWidget* parent)
    : QDialog(parent), app_(app) {
    setObjectName("templateAccountsDialog");
    setWindowTitle("Template Accounts");
    resize(640, 680);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 20);
    v->addWidget(form::heading("Template Accounts"));
    v->addWidget(form::line("Select baseline template accounts to add to your chart of accounts"));
    v->addWidget(form::text("Baseline chart suitable for most small businesses. Customize further using the "
                            "wizard or manual adds.",
                            "muted"));
    auto* counters = new QHBoxLayout;
    for (auto [label, target] : {std::pair{"Available", &available_}, std::pair{"Selected", &selected_},
                                 std::pair{"Created", &created_}}) {
        auto* card = form::card();
        auto* cv = new QVBoxLayout(card);
        cv->addWidget(form::text(label, "muted"));
        *target = form::text("0", "statNumber");
        cv->addWidget(*target);
        counters->addWidget(card);
    }
    v->addLayout(counters);
    auto* head = new QHBoxLayout;
    head->addWidget(form::text("Accounts", "cardTitle"), 1);
    toggle_ = new QPushButton("Select All");
    head->addWidget(toggle_);
    v->addLayout(head);

    QSet<QString> names;
    for (const QJsonValue& a : existing)
        names.insert(a.toObject().value("account_name").toString().trimmed().toLower());
    auto* list = new QWidget;
    auto* lv = new QVBoxLayout(list);
    const auto& chart = account_chart::templateChart();
    for (int i = 0; i < chart.size(); ++i) {
        const bool duplicate = names.contains(chart[i].name.toLower());
        auto* line = new QHBoxLayout;
        auto* box = new QCheckBox(chart[i].name);
        box->setChecked(!duplicate);
        box->setEnabled(!duplicate);
        line->addWidget(box);
        auto* badge = form::text(duplicate ? "Already exists" : QString(), "badge");
        badge->setProperty("tone", "muted");
        badge->setVisible(duplicate);
        line->addWidget(badge);
        line->addStretch();
        line->addWidget(form::text(account_chart::typeText(chart[i].type) +
                                       "  ·  Code: " + account_chart::templateCode(i, true),
                                   "muted"));
        lv->addLayout(line);
        auto* description = form::text(chart[i].description, "muted");
        description->setContentsMargins(26, 0, 0, 6);
        lv->addWidget(description);
        rows_.append(Row{i, duplicate, !duplicate, duplicate ? "duplicate" : "idle", {}, box, badge});
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            rows_[i].selected = on;
            refresh();
        });
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    v->addWidget(scroll, 1);
    footer_ = form::text({}, "muted");
    v->addWidget(footer_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton("Cancel");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    create_ = form::primary({});
    create_->setObjectName("createTemplate");
    connect(create_, &QPushButton::clicked, this, &TemplateAccountsDialog::createSelected);
    buttons->addWidget(cancel_);
    buttons->addWidget(create_);
    v->addLayout(buttons);
    connect(toggle_, &QPushButton::clicked, this, [this] {
        const bool all = selectable() == int(std::count_if(rows_.begin(), rows_.end(),
                                                           [](const Row& r) { return !r.duplicate; }));
        for (Row& r : rows_)
            if (!r.duplicate) r.box->setChecked(!all);
    });
    refresh();
}

int TemplateAccountsDialog::created() const {
    return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.status == "success"; }));
}

int TemplateAccountsDialog::selectable() const {
    return int(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected && !r.duplicate; }));
}

void TemplateAccountsDialog::setExisting(const QJsonArray& existing) {
    if (running_) return; // the batch's own reload follows it
    QSet<QString> names;
    for (const QJsonValue& a : existing)
        names.insert(a.toObject().value("account_name").toString().trimmed().toLower());
    for (Row& r : rows_) {
        if (r.status == "success" || !names.contains(account_chart::templateChart()[r.index].name.toLower()))
            continue;
        r.duplicate = true;
        r.selected = false;
        r.status = "duplicate";
        const QSignalBlocker quiet(r.box);
        r.box->setChecked(false);
        r.box->setEnabled(false);
    }
    refresh();
}

void TemplateAccountsDialog::refresh() {
    const int available =
        int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return !r.duplicate; }));
    const int selected = selectable(), made = created();
    const int toSend = int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) {
        return r.selected && !r.duplicate && r.status != "success";
    }));
    available_->setText(QString::number(available));
    selected_->setText(QString::number(selected));
    created_->setText(QString::number(made));
    toggle_->setText(available > 0 && selected == available ? "Deselect All" : "Select All");
    footer_->setText(
        made > 0 ? QStringLiteral("Successfully created %1 of %2 accounts").arg(made).arg(available)
                 : QStringLiteral("%1 account%2 selected").arg(selected).arg(selected == 1 ? "" : "s"));
    cancel_->setText(made > 0 ? "Done" : "Cancel");
    create_->setText(running_ ? "Creating..."
                     : made > 0
                         ? "Create More"
                         : QStringLiteral("Create %1 Account%2").arg(toSend).arg(toSend == 1 ? "" : "s"));
    create_->setEnabled(!running_ && toSend > 0);
    for (Row& r : rows_) {
        const QHash<QString, QString> badges = {{"duplicate", "Already exists"},
                                                {"creating", "Creating"},
                                                {"success", "Added"},
                                                {"error", "Error"}};
        r.badge->setText(badges.value(r.status));
        r.badge->setProperty("tone", r.status == "success" ? "good"
                                     : r.status == "error" ? "alarm"
                                                           : "muted");
        r.badge->setToolTip(r.error);
        r.badge->setVisible(badges.contains(r.status));
        r.badge->style()->unpolish(r.badge);
        r.badge->style()->polish(r.badge);
    }
}

void TemplateAccountsDialog::createSelected() {
    if (running_) return;
    running_ = true;
    createNext(0);
}

void TemplateAccountsDialog::createNext(int from) {
    int i = from;
    while (i < rows_.size() && !(rows_[i].selected && !rows_[i].duplicate && rows_[i].status != "success"))
        ++i;
    if (i >= rows_.size()) {
        running_ = false;
        refresh();
        emit batchDone();
        return;
    }
    rows_[i].status = "creating";
    refresh();
    const auto& t = account_chart::templateChart().at(rows_[i].index);
    const QJsonObject body{{"account_code", account_chart::templateCode(rows_[i].index, true)},
                           {"account_name", t.name},
                           {"account_type", t.type},
                           {"parent_account_id", QJsonValue::Null},
                           {"description", t.description},
                           {"is_active", true},
                           {"is_current", t.current}};
    account_ops::createAccount(*app_.service, app_.session->portfolioId(), body, this,
                               [this, i](const Reply& r) {
                                   rows_[i].error = account_chart::batchRowError(r);
                                   rows_[i].status = rows_[i].error.isEmpty() ? "success" : "error";
                                   createNext(i + 1);
                               });
}
