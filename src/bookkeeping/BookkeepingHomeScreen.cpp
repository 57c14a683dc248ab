#include "BookkeepingHomeScreen.h"

#include "AccountDialog.h"
#include "BookkeepingHomeFigures.h"
#include "FinancialOverviewFigures.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/AccountOperations.h"
#include "service/FinancialOverviewOperations.h"
#include "service/JournalOperations.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace bookkeeping_home;

namespace {
const QStringList kMonths = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
const QStringList kCards = {"Total Revenue", "Total Expenses", "Net Income", "Cash Balance"};

QString dayText(const QDate& d) {
    return d.isValid() ? formats::shortDate(d.toString(Qt::ISODate)) : QStringLiteral("—");
}
QString dayText(const QJsonValue& v) {
    return dayText(QDate::fromString(v.toString().left(10), Qt::ISODate));
}
void fillYearFields(QComboBox* year, QComboBox* month) {
    const int now = QDate::currentDate().year();
    for (int y = now - 5; y <= now + 5; ++y)
        year->addItem(QString::number(y), y);
    year->setCurrentIndex(5);
    month->addItems(kMonths);
}
void clear(QVBoxLayout* box) {
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) delete w;
        delete item;
    }
}
} // namespace

BookkeepingHomeScreen::BookkeepingHomeScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("bookkeepingHomeScreen");
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading("Bookkeeping Overview"));
    v->addWidget(form::line("High level financial snapshot"));
    auto* actions = new QWidget;
    auto* top = new FlowLayout(actions);
    for (const auto& [text, path] : {std::pair{"Financial Overview", "/bookkeeping/financial"},
                                     {"Accounts", "/bookkeeping/accounts"},
                                     {"Transactions", "/bookkeeping/transactions"},
                                     {"Add Transactions", "/bookkeeping/transactions/batch"}}) {
        auto* b = new QPushButton(text);
        connect(b, &QPushButton::clicked, this, [this, p = QString(path)] { app_.router->navigate(p); });
        top->addWidget(b);
    }
    QPushButton* addAccount = form::primary("Add Account");
    connect(addAccount, &QPushButton::clicked, this, [this] {
        auto* d = new AccountDialog(app_, accounts_, {}, this);
        d->setAttribute(Qt::WA_DeleteOnClose);
        connect(d, &AccountDialog::saved, this, &BookkeepingHomeScreen::load);
        d->open();
    });
    top->addWidget(addAccount);
    v->addWidget(actions);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    // The financial year.
    QFrame* fy = form::card();
    auto* fv = new QVBoxLayout(fy);
    fv->setContentsMargins(18, 14, 18, 14);
    fv->addWidget(form::text("Financial Year", "cardTitle"));
    fv->addWidget(form::text("Check availability and set up the period for reporting.", "muted"));
    auto* fieldRow = new QWidget;
    auto* fields = new FlowLayout(fieldRow);
    year_ = new QComboBox;
    year_->setObjectName("fyYear");
    month_ = new QComboBox;
    month_->setObjectName("fyStartMonth");
    fillYearFields(year_, month_);
    fields->addWidget(form::text("Year", "fieldLabel"));
    fields->addWidget(year_);
    fields->addWidget(form::text("Start month", "fieldLabel"));
    fields->addWidget(month_);
    badge_ = form::text("No FY set", "badge");
    setUp_ = form::primary("Set up FY");
    update_ = new QPushButton("Update FY");
    fields->addWidget(badge_);
    fields->addWidget(setUp_);
    fields->addWidget(update_);
    fv->addWidget(fieldRow);
    selected_ = form::text("", "muted");
    requested_ = form::text("", "muted");
    conflict_ = form::text("", "warnText");
    conflict_->setWordWrap(true);
    for (QLabel* l : {selected_, requested_, conflict_})
        fv->addWidget(l);
    v->addWidget(fy);

    state_ = new StateView;
    state_->hide();
    v->addWidget(state_);
    auto* cardRow = new QWidget;
    auto* cards = new FlowLayout(cardRow, 14);
    for (int i = 0; i < kCards.size(); ++i) {
        QFrame* c = form::card();
        c->setFixedWidth(240);
        auto* cv = new QVBoxLayout(c);
        cv->setContentsMargins(18, 14, 18, 14);
        QLabel* title = form::text(kCards[i], "fieldLabel");
        title->setObjectName("cardCaption_" + QString::number(i));
        cv->addWidget(title);
        QLabel* value = form::text("…", "cardTitle");
        cards_.insert(kCards[i], value);
        cv->addWidget(value);
        cards->addWidget(c);
    }
    v->addWidget(cardRow);
    sources_ = form::text("", "muted");
    sources_->setWordWrap(true);
    v->addWidget(sources_);

    QFrame* entries = form::card();
    entriesBox_ = new QVBoxLayout;
    auto* ev = new QVBoxLayout(entries);
    ev->setContentsMargins(18, 14, 18, 14);
    ev->addWidget(form::text("Latest Journal Entries", "cardTitle"));
    ev->addLayout(entriesBox_);
    v->addWidget(entries);
    accountsCard_ = form::card();
    auto* av = new QVBoxLayout(accountsCard_);
    av->setContentsMargins(18, 14, 18, 14);
    av->addWidget(form::text("Accounts", "cardTitle"));
    av->addWidget(form::text("Click an account to view its allocated transactions", "muted"));
    accountsBox_ = new QVBoxLayout;
    av->addLayout(accountsBox_);
    v->addWidget(accountsCard_);
    v->addStretch();

    connect(setUp_, &QPushButton::clicked, this, [this] { saveYear(false); });
    connect(update_, &QPushButton::clicked, this, [this] { saveYear(true); });
    connect(state_, &StateView::retryRequested, this, &BookkeepingHomeScreen::load);
    connect(year_, &QComboBox::currentIndexChanged, this, &BookkeepingHomeScreen::load);
    connect(month_, &QComboBox::currentIndexChanged, this, [this] { showAvailability(availability_); });
    connect(app_.session, &AuthSession::portfolioChanged, this, &BookkeepingHomeScreen::load);
    showAvailability({});
    QMetaObject::invokeMethod(this, &BookkeepingHomeScreen::load, Qt::QueuedConnection);
}

int BookkeepingHomeScreen::year() const {
    return year_->currentData().toInt();
}
int BookkeepingHomeScreen::startMonth() const {
    return month_->currentIndex() + 1;
}

void BookkeepingHomeScreen::setYear(int year, int startMonth) {
    month_->setCurrentIndex(std::clamp(startMonth, 1, 12) - 1);
    year_->setCurrentIndex(std::max(0, year_->findData(year)));
}

QString BookkeepingHomeScreen::figure(const QString& title) const {
    return cards_.contains(title) ? cards_.value(title)->text() : QString();
}

void BookkeepingHomeScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (!pid) return;
    const int generation = ++generation_;
    pending_ = 3;
    failures_.clear();
    read_.clear();
    for (QLabel* l : cards_)
        l->setText("…");
    const auto part = [this, generation](const QString& name, const QString& fallback,
                                         std::function<void(const Reply&)> take) {
        return [this, generation, name, fallback, take](const Reply& r) {
            if (generation != generation_) return;
            if (r) {
                take(r);
                read_ << name;
            } else {
                failures_ << r.errorOr(fallback);
            }
            if (--pending_ == 0) loaded();
        };
    };
    account_ops::getAccounts(*app_.service, pid, this,
                             part("accounts", "Failed to load accounts",
                                  [this](const Reply& r) { accounts_ = r.list({"accounts"}); }));
    journal_ops::getJournalEntries(*app_.service, pid, 1, 20, this,
                                   part("entries", "Failed to load journal entries", [this](const Reply& r) {
                                       entries_ = r.list({"entries", "journal_entries", "transactions"});
                                   }));
    financial_overview_ops::getFinancialOverview(*app_.service, pid, year(), this,
                                                 part("overview", "Failed to load financial overview",
                                                      [this](const Reply& r) { overview_ = r.payload; }));
    checkAvailability();
}

void BookkeepingHomeScreen::loaded() {
    failures_.removeDuplicates();
    if (!failures_.isEmpty()) {
        state_->showError(failures_.join("\n"));
        state_->show();
    } else {
        state_->hide();
    }
    // The figures stand only when both their sources loaded: a part read is never shown as the whole.
    if (read_.contains("accounts") && read_.contains("overview")) {
        const Cards c = cards(accounts_, overview_);
        cards_["Total Revenue"]->setText(c.revenue.display());
        cards_["Total Expenses"]->setText(c.expenses.display());
        cards_["Net Income"]->setText(c.netIncome.display());
        cards_["Net Income"]->setStyleSheet(c.netIncome.isNegative() ? "color: #dc2626" : "color: #16a34a");
        cards_["Cash Balance"]->setText(c.fourth.display());
        cards_["Cash Balance"]->setStyleSheet(c.fourth.isNegative() ? "color: #dc2626" : "color: #16a34a");
        findChild<QLabel*>("cardCaption_3")->setText(c.fourthTitle);
        sources_->setText(financial_overview::sources(overview_));
    } else {
        for (QLabel* l : cards_)
            l->setText("—");
        sources_->clear();
    }
    if (read_.contains("entries")) fillEntries();
    if (read_.contains("accounts")) fillAccounts();
    markReady();
}

void BookkeepingHomeScreen::fillEntries() {
    clear(entriesBox_);
    if (entries_.isEmpty()) entriesBox_->addWidget(form::text("No journal entries recorded yet.", "muted"));
    for (int i = 0; i < std::min<qsizetype>(entries_.size(), 5); ++i) {
        const QJsonObject e = entries_[i].toObject();
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        const QString description = e["description"].toString().trimmed();
        h->addWidget(form::text(description.isEmpty() ? QStringLiteral("Transaction") : description), 1);
        h->addWidget(form::text(dayText(e["transaction_date"]), "muted"));
        const EntryAmount amount = entryAmount(e);
        QLabel* a = form::text(amount.text);
        a->setStyleSheet(amount.in ? "color: #16a34a" : "color: #dc2626");
        h->addWidget(a);
        entriesBox_->addWidget(row);
    }
}

void BookkeepingHomeScreen::fillAccounts() {
    clear(accountsBox_);
    accountsCard_->setVisible(!accounts_.isEmpty());
    for (const QJsonValue& v : accounts_) {
        const QJsonObject a = v.toObject();
        const QString type = a["account_type"].toString();
        const Money balance = shownBalance(a);
        auto* b = new QPushButton(QStringLiteral("%1   %2 — %3   %4   %5")
                                      .arg(type.left(1).toUpper(), a["account_code"].toString(),
                                           a["account_name"].toString(), QString(type).replace('_', ' '),
                                           balance.display()));
        b->setObjectName("account_" + a["id"].toVariant().toString());
        b->setFlat(true);
        b->setStyleSheet(
            QStringLiteral("text-align: left; color: %1").arg(balance.isNegative() ? "#dc2626" : "#16a34a"));
        connect(b, &QPushButton::clicked, this, [this, id = a["id"].toVariant().toString()] {
            app_.router->navigate("/bookkeeping/transactions/allocated?account_id=" + id);
        });
        accountsBox_->addWidget(b);
    }
}

void BookkeepingHomeScreen::checkAvailability() {
    const int generation = generation_;
    financial_overview_ops::getFinancialPeriodAvailability(
        *app_.service, app_.session->portfolioId(), year(), this, [this, generation](const Reply& r) {
            if (generation != generation_) return;
            if (!r) {
                if (!r.failedCall()) banners_->setError(r.errorOr("Failed to check financial period"));
                return showAvailability({}); // the panel stays without an answer
            }
            const QJsonValue message = r.raw.value("message");
            showAvailability(message.isObject() && message.toObject().contains("requested")
                                 ? message.toObject()
                             : r.raw.value("data").isObject() ? r.raw.value("data").toObject()
                                                              : QJsonObject());
        });
}

void BookkeepingHomeScreen::showAvailability(const QJsonObject& answer) {
    availability_ = answer;
    const Range range = yearRange(year(), startMonth());
    const bool known = answer.contains("available");
    const bool available = answer["available"].toBool();
    const QJsonArray conflicts = answer["conflicts"].toArray();
    badge_->setVisible(known && available);
    setUp_->setVisible(known && !available);
    update_->setVisible(known && !available && !conflicts.isEmpty());
    selected_->setText(
        QStringLiteral("Selected FY range: %1 → %2").arg(dayText(range.start), dayText(range.end)));
    const QJsonObject requested = answer["requested"].toObject();
    requested_->setVisible(!requested.isEmpty());
    requested_->setText(QStringLiteral("Requested period from server: %1 → %2")
                            .arg(dayText(requested["start_date"]), dayText(requested["end_date"])));
    conflict_->setVisible(!conflicts.isEmpty());
    if (!conflicts.isEmpty()) {
        const QJsonObject c = conflicts.first().toObject();
        conflict_->setText(
            QStringLiteral("Conflicting period exists: %1 (%2 → %3) — status %4. You can update it.")
                .arg(c["period_name"].toString(), dayText(c["start_date"]), dayText(c["end_date"]),
                     c["status"].toString()));
    }
    if (known && available)
        openSetup();
    else if (setup_)
        setup_->close();
}

// Opens by itself while no financial year is set; its own fields follow the panel's.
void BookkeepingHomeScreen::openSetup() {
    if (setup_ && setup_->isVisible()) return;
    if (!setup_) {
        setup_ = new QDialog(this);
        setup_->setObjectName("fySetupDialog");
        setup_->setWindowTitle("Set up Financial Year");
        auto* v = new QVBoxLayout(setup_);
        v->addWidget(form::heading("Set up Financial Year"));
        QLabel* text = form::line(
            "No financial year is set for this portfolio. Choose the year and start month, then continue.");
        text->setWordWrap(true);
        v->addWidget(text);
        auto* year = new QComboBox;
        auto* month = new QComboBox;
        fillYearFields(year, month);
        year->setCurrentIndex(year_->currentIndex());
        month->setCurrentIndex(month_->currentIndex());
        form::addField(v, "Year", year);
        form::addField(v, "Start month", month);
        QLabel* range = form::text("", "muted");
        v->addWidget(range);
        const auto show = [range, year, month] {
            const Range r = yearRange(year->currentData().toInt(), month->currentIndex() + 1);
            range->setText(
                QStringLiteral("Will create period: %1 → %2").arg(dayText(r.start), dayText(r.end)));
        };
        connect(year, &QComboBox::currentIndexChanged, setup_, show);
        connect(month, &QComboBox::currentIndexChanged, setup_, show);
        show();
        QPushButton* go = form::primary("Set up FY");
        go->setObjectName("fySetupSave");
        connect(go, &QPushButton::clicked, this, [this, year, month] {
            month_->setCurrentIndex(month->currentIndex());
            year_->setCurrentIndex(year->currentIndex());
            saveYear(false);
        });
        v->addWidget(go, 0, Qt::AlignRight);
    }
    setup_->open();
}

void BookkeepingHomeScreen::saveYear(bool update) {
    const qint64 pid = app_.session->portfolioId();
    const int y = year();
    const Range range = yearRange(y, startMonth());
    const QJsonObject body{{"year", y},
                           {"period_name", QString::number(y)},
                           {"start_date", range.start.toString(Qt::ISODate)},
                           {"end_date", range.end.toString(Qt::ISODate)}};
    for (QPushButton* b : {setUp_, update_})
        b->setText("Saving…");
    const auto send = [this, pid, body, update, range](qint64 id) {
        if (update && !id) {
            setUp_->setText("Set up FY");
            update_->setText("Update FY");
            return banners_->setError("Missing financial year id for update request.");
        }
        financial_overview_ops::upsertFinancialPeriod(
            *app_.service, pid, update ? id : 0, body, this, [this, update, range](const Reply& r) {
                setUp_->setText("Set up FY");
                update_->setText("Update FY");
                if (!r) return banners_->setError(r.errorOr("Failed to save financial period"));
                banners_->setSuccess("Financial period saved successfully");
                if (setup_) setup_->close();
                if (update)
                    showAvailability(
                        {{"available", false},
                         {"requested", QJsonObject{{"start_date", range.start.toString(Qt::ISODate)},
                                                   {"end_date", range.end.toString(Qt::ISODate)}}},
                         {"conflicts", QJsonArray{}}});
                else
                    checkAvailability();
            });
    };
    const QJsonArray conflicts = availability_["conflicts"].toArray();
    if (!update) return send(0);
    if (const qint64 id = yearToUpdate(conflicts, {}, range, y)) return send(id);
    journal_ops::getFinancialPeriods(*app_.service, pid, this, [send, conflicts, range, y](const Reply& r) {
        send(r ? yearToUpdate(conflicts, r.list({"periods", "financial_periods"}), range, y) : 0);
    });
}

QString BookkeepingHomeScreen::text() const {
    QStringList out;
    for (const QLabel* l : findChildren<QLabel*>())
        if (l->isVisibleTo(this) && !l->text().isEmpty()) out << l->text();
    for (const QPushButton* b : findChildren<QPushButton*>())
        if (b->isVisibleTo(this)) out << b->text();
    return out.join("\n");
}
