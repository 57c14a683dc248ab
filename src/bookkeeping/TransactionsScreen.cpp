#include "TransactionsScreen.h"

#include "TransactionCsv.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/Envelope.h"
#include "service/JournalOperations.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"
#include "ui/TableDelegates.h"

#include <Money.h>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
enum Column { Date, Description, Reference, Debits, Credits, Lines, Status };
} // namespace

TransactionsScreen::TransactionsScreen(const ScreenArgs& args, const QString& status)
    : app_(args.app), status_(status) {
    setObjectName("transactionsScreen");
    accountId_ = args.location.queryValue("account_id").toLongLong();
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading(status == "allocated"     ? "Allocated Transactions"
                               : status == "unallocated" ? "Unallocated Transactions"
                                                         : "Transactions"));
    v->addWidget(form::line(status == "allocated"     ? "Transactions with status allocated"
                            : status == "unallocated" ? "Transactions that still need allocation."
                                                      : "Journal entries and transaction records"));
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* filters = form::card();
    auto* fl = new FlowLayout(filters, 10);
    fl->setContentsMargins(16, 12, 16, 12);
    from_ = form::input("From (YYYY-MM-DD)", "from");
    to_ = form::input("To (YYYY-MM-DD)", "to");
    search_ = form::input("Search description/ref", "search");
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(220);
    for (QLineEdit* e : {from_, to_}) {
        e->setFixedWidth(150);
        connect(e, &QLineEdit::editingFinished, this, [this] { goToPage(1); });
    }
    fl->addWidget(from_);
    fl->addWidget(to_);
    fl->addWidget(search_);
    if (status.isEmpty()) {
        statusBox_ = new QComboBox;
        statusBox_->setObjectName("status");
        for (const auto& [text, value] : QList<QPair<QString, QString>>{
                 {"All", ""}, {"Allocated", "allocated"}, {"Unallocated", "unallocated"}})
            statusBox_->addItem(text, value);
        connect(statusBox_, &QComboBox::activated, this, [this] { goToPage(1); });
        fl->addWidget(statusBox_);
    }
    perPage_ = new QComboBox;
    perPage_->setObjectName("perPage");
    for (const char* n : {"10", "25", "50"})
        perPage_->addItem(n, QString(n));
    if (status == "allocated") perPage_->addItem("All", "all");
    perPage_->setCurrentIndex(1);
    connect(perPage_, &QComboBox::activated, this, [this] { goToPage(1); });
    fl->addWidget(perPage_);
    auto* exportCsvButton = new QPushButton("Export CSV");
    connect(exportCsvButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Export", "transactions.csv", "CSV (*.csv)");
        if (!path.isEmpty() && !exportCsv(path)) banners_->setError("The file could not be written.");
    });
    fl->addWidget(exportCsvButton);
    auto* refresh = new QPushButton("Refresh");
    connect(refresh, &QPushButton::clicked, this, &TransactionsScreen::load);
    fl->addWidget(refresh);
    auto* batch = form::primary("Batch Add");
    connect(batch, &QPushButton::clicked, this,
            [this] { app_.router->navigate("/bookkeeping/transactions/batch"); });
    fl->addWidget(batch);
    v->addWidget(filters);
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(400);
    connect(search_, &QLineEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
    connect(debounce_, &QTimer::timeout, this, [this] { goToPage(1); });

    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 14, 16, 14);
    title_ = form::text("Transactions", "cardTitle");
    cv->addWidget(title_);
    table_ = new QTableWidget(0, 7);
    table_->setObjectName("transactionTable");
    table_->setHorizontalHeaderLabels(
        {"Date", "Description", "Reference", "Debits", "Credits", "Lines", "Status"});
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->verticalHeader()->setDefaultSectionSize(44);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (const auto& [c, w] : QList<QPair<int, int>>{
             {Date, 120}, {Reference, 120}, {Debits, 140}, {Credits, 140}, {Lines, 70}, {Status, 190}})
        table_->setColumnWidth(c, w);
    table_->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->setItemDelegateForColumn(Status, new BadgeDelegate(table_));
    table_->setMinimumHeight(360);
    cv->addWidget(table_, 1);
    empty_ = form::text("Loading…", "muted");
    empty_->setAlignment(Qt::AlignCenter);
    cv->addWidget(empty_);
    auto* pager = new QHBoxLayout;
    pageLabel_ = form::text({}, "muted");
    pager->addWidget(pageLabel_, 1);
    prev_ = new QPushButton("Previous");
    next_ = new QPushButton("Next");
    connect(prev_, &QPushButton::clicked, this, [this] { goToPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goToPage(page_ + 1); });
    pager->addWidget(prev_);
    pager->addWidget(next_);
    cv->addLayout(pager);
    v->addWidget(card, 1);

    connect(app_.session, &AuthSession::portfolioChanged, this, [this] { goToPage(1); });
    load();
}

void TransactionsScreen::setSearch(const QString& text) {
    search_->setText(text);
    debounce_->stop();
    goToPage(1);
}

void TransactionsScreen::setDates(const QString& from, const QString& to) {
    from_->setText(from);
    to_->setText(to);
    goToPage(1);
}

void TransactionsScreen::goToPage(int page) {
    page_ = std::max(1, page);
    load();
}

void TransactionsScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return markReady();
    journal_ops::TransactionQuery q;
    q.page = page_;
    q.perPage = perPage_->currentData().toString();
    q.status = statusBox_ ? statusBox_->currentData().toString() : status_;
    const auto date = [](QLineEdit* e) {
        const QDate d = QDate::fromString(e->text().trimmed(), "yyyy-MM-dd");
        return d.isValid() ? d.toString("yyyy-MM-dd") : QString();
    };
    q.startDate = date(from_);
    q.endDate = date(to_);
    q.search = search_->text().trimmed();
    q.accountId = accountId_;
    const int load = ++loads_;
    journal_ops::getTransactions(*app_.service, pid, q, this, [this, load](const Reply& r) {
        if (load != loads_) return; // a newer filter's answer is on its way
        const QString fallback = status_ == "unallocated" ? "Failed to load unallocated transactions"
                                                          : "Failed to load transactions";
        if (!r)
            banners_->setFailure(r.errorOr(fallback));
        else {
            rows_ = r.field("transactions").toArray();
            pagination_ = r.field("pagination").toObject();
            page_ = std::max(1, pagination_.value("current_page").toInt(page_));
        }
        show();
        markReady();
    });
}

void TransactionsScreen::show() {
    const qint64 total = pagination_.value("total").toInteger();
    title_->setText(QStringLiteral("Transactions (%1)").arg(total > 0 ? total : rows_.size()));
    table_->setRowCount(rows_.size());
    for (int row = 0; row < rows_.size(); ++row) {
        const QJsonObject t = rows_[row].toObject();
        QStringList lines;
        for (const QJsonValue& l : t.value("lines").toArray()) {
            const QJsonObject o = l.toObject();
            const Money debit = Money::fromJsonOrZero(o.value("debit_amount")),
                        credit = Money::fromJsonOrZero(o.value("credit_amount"));
            lines << QStringLiteral("%1 - %2   %3")
                         .arg(o.value("account_code").toVariant().toString(),
                              o.value("account_name").toString(),
                              debit.isZero() ? "Cr " + credit.display() : "Dr " + debit.display());
        }
        const auto set = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setToolTip(lines.isEmpty() ? "No line details available" : lines.join('\n'));
            table_->setItem(row, column, item);
            return item;
        };
        set(Date, formats::shortDate(t.value("transaction_date").toString()));
        set(Description, t.value("description").toString());
        set(Reference,
            t.value("reference_number").toString().isEmpty() ? "—" : t.value("reference_number").toString());
        set(Debits, Money::fromJsonOrZero(t.value("total_debits")).display())
            ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        set(Credits, Money::fromJsonOrZero(t.value("total_credits")).display())
            ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        set(Lines, QString::number(t.value("posted_lines").toInt()));
        const QString status = t.value("status").toString();
        const bool balanced = t.value("is_balanced").toBool() || t.value("is_balanced").toInt() == 1;
        set(Status, status + (balanced ? " · balanced" : " · unbalanced"))
            ->setData(Qt::UserRole, status == "allocated"     ? "good"
                                    : status == "unallocated" ? "warn"
                                                              : "muted");
    }
    empty_->setText(status_.isEmpty() ? "No transactions found" : "No transactions");
    empty_->setVisible(rows_.isEmpty());
    const int pages = std::max(1, pagination_.value("total_pages").toInt(1));
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(page_).arg(pages));
    const bool all = perPage_->currentData().toString() == "all";
    prev_->setEnabled(!all && page_ > 1);
    next_->setEnabled(!all && page_ < pages);
}

bool TransactionsScreen::exportCsv(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(transaction_csv::write(rows_)) >= 0;
}
