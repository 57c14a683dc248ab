#include "AccountsWizardScreen.h"

#include "AccountChart.h"
#include "nav/Router.h"
#include "service/AccountOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
// "  bank   CHARGES " → "Bank Charges"
QString titleCase(const QString& text) {
    QStringList words = text.simplified().split(' ', Qt::SkipEmptyParts);
    for (QString& w : words)
        w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(' ');
}
} // namespace

AccountsWizardScreen::AccountsWizardScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("accountsWizardScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Generic Accounts Wizard"));
    titles->addWidget(form::line("Select the baseline accounts your business needs."));
    top->addLayout(titles, 1);
    auto* back = new QPushButton("Back");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/bookkeeping/accounts"); });
    top->addWidget(back, 0, Qt::AlignTop);
    v->addLayout(top);

    auto* extra = form::card();
    auto* ev = new QVBoxLayout(extra);
    ev->setContentsMargins(16, 12, 16, 12);
    ev->addWidget(form::text("Add Additional Account", "cardTitle"));
    nextCode_ = form::text({}, "muted");
    ev->addWidget(nextCode_);
    auto* inputs = new QHBoxLayout;
    name_ = form::input("e.g. Bank Charges", "customName");
    type_ = new QComboBox;
    type_->setObjectName("customType");
    for (const auto& t : account_chart::types())
        type_->addItem(t.formLabel, t.value);
    description_ = form::input("Optional description", "customDescription");
    add_ = form::primary("Add Account");
    add_->setObjectName("addCustom");
    inputs->addWidget(name_, 2);
    inputs->addWidget(type_, 1);
    inputs->addWidget(description_, 2);
    inputs->addWidget(add_);
    ev->addLayout(inputs);
    hint_ = form::text({}, "muted");
    ev->addWidget(hint_);
    v->addWidget(extra);
    connect(name_, &QLineEdit::textChanged, this, &AccountsWizardScreen::refresh);
    connect(type_, &QComboBox::currentIndexChanged, this, &AccountsWizardScreen::refresh);
    connect(add_, &QPushButton::clicked, this,
            [this] { addCustom(name_->text(), type_->currentData().toString(), description_->text()); });

    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 12, 16, 12);
    auto* head = new QHBoxLayout;
    heading_ = form::text({}, "cardTitle");
    head->addWidget(heading_, 1);
    selectAll_ = new QPushButton("Select All");
    clear_ = new QPushButton("Clear");
    head->addWidget(selectAll_);
    head->addWidget(clear_);
    cv->addLayout(head);
    counts_ = form::text({}, "muted");
    cv->addWidget(counts_);
    list_ = new QVBoxLayout;
    cv->addLayout(list_);
    auto* foot = new QHBoxLayout;
    footer_ = form::text({}, "muted");
    foot->addWidget(footer_, 1);
    goTo_ = new QPushButton("Go to Accounts");
    connect(goTo_, &QPushButton::clicked, this, [this] { app_.router->navigate("/bookkeeping/accounts"); });
    create_ = form::primary("Create Selected");
    create_->setObjectName("createSelected");
    connect(create_, &QPushButton::clicked, this, &AccountsWizardScreen::createSelected);
    foot->addWidget(goTo_);
    foot->addWidget(create_);
    cv->addLayout(foot);
    v->addWidget(card, 1);
    const auto selectAll = [this](bool on) {
        for (Row& r : rows_)
            if (!r.duplicate && r.status != "success") r.selected = on;
        refresh();
    };
    connect(selectAll_, &QPushButton::clicked, this, [selectAll] { selectAll(true); });
    connect(clear_, &QPushButton::clicked, this, [selectAll] { selectAll(false); });

    account_ops::getAccounts(*app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
        build(r ? r.list({"accounts"}) : QJsonArray{}); // a failed read leaves the list empty
        markReady();
    });
}

void AccountsWizardScreen::build(const QJsonArray& existing) {
    QSet<QString> names;
    for (const QJsonValue& a : existing)
        names.insert(a.toObject().value("account_name").toString().trimmed().toLower());
    const auto& chart = account_chart::templateChart();
    for (int i = 0; i < chart.size(); ++i) {
        Row r;
        r.name = chart[i].name;
        r.type = chart[i].type;
        r.description = chart[i].description;
        r.current = chart[i].current;
        r.code = account_chart::templateCode(i, false);
        r.duplicate = names.contains(r.name.toLower());
        r.selected = !r.duplicate;
        r.status = r.duplicate ? "skipped" : "idle";
        rows_.append(r);
    }
    refresh();
}

QString AccountsWizardScreen::nextCode(const QString& type) const {
    QJsonArray listed;
    for (const Row& r : rows_)
        listed.append(QJsonObject{{"account_type", r.type}, {"account_code", r.code}});
    return account_chart::nextCode(type, listed);
}

void AccountsWizardScreen::addCustom(const QString& name, const QString& type, const QString& description) {
    Row r;
    r.name = titleCase(name);
    if (r.name.isEmpty()) return;
    r.type = type;
    r.description =
        description.trimmed().isEmpty() ? QStringLiteral("Custom account") : description.trimmed();
    r.code = nextCode(type);
    r.custom = true;
    for (const Row& other : rows_)
        r.duplicate |= other.name.compare(r.name, Qt::CaseInsensitive) == 0;
    r.selected = !r.duplicate;
    r.status = r.duplicate ? "skipped" : "idle";
    rows_.append(r);
    name_->clear();
    description_->clear();
    refresh();
}

void AccountsWizardScreen::createSelected() {
    if (running_) return;
    running_ = true;
    createNext(0, false);
}

void AccountsWizardScreen::createNext(int from, bool alone) {
    int i = from;
    while (!alone && i < rows_.size() &&
           !(rows_[i].selected && !rows_[i].duplicate && rows_[i].status != "success"))
        ++i;
    if (i >= rows_.size()) {
        running_ = false;
        return refresh();
    }
    rows_[i].status = "creating";
    refresh();
    const Row& r = rows_[i];
    const QJsonObject body{{"account_code", r.code},       {"account_name", r.name},
                           {"account_type", r.type},       {"parent_account_id", QJsonValue::Null},
                           {"description", r.description}, {"is_active", true},
                           {"is_current", r.current}};
    account_ops::createAccount(*app_.service, app_.session->portfolioId(), body, this,
                               [this, i, alone](const Reply& reply) {
                                   rows_[i].error = account_chart::batchRowError(reply);
                                   rows_[i].status = rows_[i].error.isEmpty() ? "success" : "error";
                                   if (alone) {
                                       running_ = false;
                                       return refresh();
                                   }
                                   createNext(i + 1, false);
                               });
}

void AccountsWizardScreen::refresh() {
    int created = 0, duplicates = 0, selectable = 0, selected = 0;
    for (const Row& r : rows_) {
        created += r.status == "success";
        duplicates += r.duplicate;
        selectable += !r.duplicate && r.status != "success";
        selected += r.selected && !r.duplicate && r.status != "success";
    }
    const int total = int(rows_.size()) - duplicates;
    heading_->setText(QStringLiteral("Baseline Chart (%1 created)").arg(created));
    counts_->setText(QStringLiteral("%1 remaining selectable · %2 duplicates skipped")
                         .arg(total - created)
                         .arg(duplicates));
    selectAll_->setEnabled(!running_ && selected < selectable);
    clear_->setEnabled(!running_ && selected > 0);
    nextCode_->setText("Next Code  " + nextCode(type_->currentData().toString()));
    const QString typed = titleCase(name_->text());
    bool taken = false;
    for (const Row& r : rows_)
        taken |= !typed.isEmpty() && r.name.compare(typed, Qt::CaseInsensitive) == 0;
    hint_->setText(taken ? "Name already exists—will be marked duplicate."
                         : "Codes are auto-assigned when created.");
    add_->setEnabled(!name_->text().trimmed().isEmpty());
    footer_->setText(running_       ? "Creating selected accounts..."
                     : created == 0 ? "Select accounts to create."
                                    : QStringLiteral("Created %1 / %2").arg(created).arg(total));
    create_->setText(total > 0 && created == total ? "All Created" : "Create Selected");
    create_->setEnabled(!running_ && selected > 0);
    goTo_->setVisible(created > 0);

    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    static const QHash<QString, QString> badges = {
        {"skipped", "Duplicate"}, {"creating", "Creating"}, {"success", "Added"}, {"error", "Error"}};
    for (int i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        auto* line = new QWidget;
        auto* lv = new QVBoxLayout(line);
        lv->setContentsMargins(0, 4, 0, 4);
        auto* h = new QHBoxLayout;
        auto* box = new QCheckBox(r.name);
        box->setChecked(r.selected && !r.duplicate);
        box->setEnabled(!r.duplicate && r.status != "success" && !running_);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            rows_[i].selected = on;
            refresh();
        });
        h->addWidget(box);
        if (badges.contains(r.status)) {
            auto* badge = form::text(badges.value(r.status), "badge");
            badge->setProperty("tone", r.status == "success" ? "good"
                                       : r.status == "error" ? "alarm"
                                                             : "muted");
            h->addWidget(badge);
        }
        if (r.custom && r.status == "idle") {
            auto* remove = form::link("Remove");
            connect(remove, &QPushButton::clicked, this, [this, i] {
                rows_.removeAt(i);
                refresh();
            });
            h->addWidget(remove);
        }
        h->addStretch();
        h->addWidget(form::text(
            QStringLiteral("Type: %1 · Code: %2").arg(account_chart::typeText(r.type), r.code), "muted"));
        lv->addLayout(h);
        lv->addWidget(form::text(r.description, "muted"));
        if (r.status == "error") {
            auto* e = new QHBoxLayout;
            e->addWidget(form::text(r.error, "errorText"));
            auto* retry = form::link("Retry");
            connect(retry, &QPushButton::clicked, this, [this, i] {
                if (running_) return;
                running_ = true;
                createNext(i, true);
            });
            e->addWidget(retry);
            e->addStretch();
            lv->addLayout(e);
        }
        list_->addWidget(line);
    }
}
