#include "ConnectBankScreen.h"

#include "BankingTexts.h"
#include "core/LocalStore.h"
#include "nav/Router.h"
#include "service/BankingOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateRangePicker.h"
#include "ui/DialogFrame.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>

namespace {
enum InboxAction { Edit, ImportNow, Toggle, Remove };

QList<RecordColumn> inboxColumns() {
    RecordColumn actions = RecordColumn::of("Actions", {}, 140).as(RecordColumn::Actions);
    actions.actions = {"settings", "mail", "play", "x"};
    actions.actionTips = {"Edit", "Import", "Disable or enable", "Delete"};
    return {
        RecordColumn::computed("Email",
                               [](const QJsonObject& a) {
                                   return a.value("email").toString() + "\nInitials: " +
                                          (a.value("initials").toString().isEmpty()
                                               ? "--"
                                               : a.value("initials").toString().toUpper());
                               })
            .emphasised(),
        RecordColumn::computed("Bank",
                               [](const QJsonObject& a) {
                                   return a.value("bank_name").toString() +
                                          "\nBank ID: " + QString::number(a.value("bank_id").toInteger());
                               }),
        RecordColumn::computed(
            "Code", [](const QJsonObject& a) { return banking_texts::orDash(a.value("bank_code")); }, 70),
        RecordColumn::computed(
            "Branch", [](const QJsonObject& a) { return banking_texts::orDash(a.value("branch_code")); }, 70),
        RecordColumn::computed(
            "Statement",
            [](const QJsonObject& a) {
                return banking_texts::orDash(a.value("statement_type").toString().toUpper());
            },
            90),
        RecordColumn::computed(
            "Status",
            [](const QJsonObject& a) { return a.value("is_active").toBool() ? "Active" : "Inactive"; }, 90)
            .as(RecordColumn::Badge)
            .toned([](const QJsonObject& a) { return a.value("is_active").toBool() ? "good" : "muted"; }),
        RecordColumn::computed(
            "Created", [](const QJsonObject& a) { return banking_texts::stamp(a.value("created_at")); }, 130),
        RecordColumn::computed(
            "Last Checked",
            [](const QJsonObject& a) { return banking_texts::stamp(a.value("last_checked_at")); }, 130),
        actions};
}

QList<RecordColumn> lineColumns() {
    RecordColumn remove = RecordColumn::of("", {}, 50).as(RecordColumn::Actions);
    remove.actions = {"x"};
    remove.actionTips = {"Delete"};
    return {
        RecordColumn::of("Date", "transaction_date", 110).as(RecordColumn::Date),
        RecordColumn::computed("Description",
                               [](const QJsonObject& t) {
                                   const QString type = t.value("transaction_type").toString();
                                   return t.value("description").toString() +
                                          (type.isEmpty() ? QString() : "\n" + type);
                               })
            .emphasised(),
        RecordColumn::computed(
            "Reference",
            [](const QJsonObject& t) { return banking_texts::orDash(t.value("reference_number")); }, 90),
        RecordColumn::computed(
            "Money Out",
            [](const QJsonObject& t) { return banking_texts::amountOrDash(t.value("debit_amount")); }, 105),
        RecordColumn::computed(
            "Money In",
            [](const QJsonObject& t) { return banking_texts::amountOrDash(t.value("credit_amount")); }, 105),
        RecordColumn::computed(
            "Balance", [](const QJsonObject& t) { return banking_texts::balance(t.value("balance")); }, 105),
        RecordColumn::computed("Source",
                               [](const QJsonObject& t) {
                                   const QString from = t.value("email_address").toString();
                                   return (from.isEmpty() ? QStringLiteral("File") : from) + "\n" +
                                          t.value("source_file").toString();
                               }),
        RecordColumn::computed(
            "Status",
            [](const QJsonObject& t) {
                return t.value("status").toString() == "allocated" ? "Allocated" : "Pending";
            },
            100)
            .as(RecordColumn::Badge)
            .toned([](const QJsonObject& t) {
                return t.value("status").toString() == "allocated" ? "good" : "warn";
            }),
        remove};
}
} // namespace

ConnectBankScreen::ConnectBankScreen(const ScreenArgs& args) : app_(args.app) {
    QVBoxLayout* page = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Connect Your Bank"));
    titles->addWidget(form::line("Import bank statements automatically via email"));
    top->addLayout(titles, 1);
    QPushButton* create = form::primary("Create Email Account");
    create->setObjectName("createInbox");
    top->addWidget(create, 0, Qt::AlignTop);
    page->addLayout(top);
    banners_ = new StatusBanners(this);
    page->addWidget(banners_);

    QFrame* how = form::card();
    auto* howLayout = new QVBoxLayout(how);
    // Collapsed until asked for: the steps take a row of their own that narrow windows cannot spare.
    QPushButton* howToggle = form::link("How It Works");
    howToggle->setObjectName("howItWorks");
    howLayout->addWidget(howToggle, 0, Qt::AlignLeft);
    auto* howSteps = new QWidget;
    howSteps->hide();
    howLayout->addWidget(howSteps);
    connect(howToggle, &QPushButton::clicked, howSteps,
            [howSteps] { howSteps->setVisible(!howSteps->isVisible()); });
    auto* howStepsLayout = new QVBoxLayout(howSteps);
    howStepsLayout->setContentsMargins(0, 0, 0, 0);
    howStepsLayout->addLayout(form::numberedSteps(
        {{"Create Unique Email", "Generate a dedicated email address for your bank statements"},
         {"Configure Bank Forwarding",
          "Set up your bank to send daily statements to this email as CSV attachments"},
         {"Automatic Import & Categorization",
          "Transactions are automatically imported and ready for allocation in your accounting system"}}));
    page->addWidget(how);

    pending_ = form::card();
    pending_->setObjectName("pendingBanner");
    auto* pendingLayout = new QHBoxLayout(pending_);
    auto* pendingTexts = new QVBoxLayout;
    pendingTitle_ = form::text({}, "cardTitle");
    pendingTexts->addWidget(pendingTitle_);
    pendingTexts->addWidget(
        form::line("These transactions have been imported but not yet allocated to accounts. "
                   "Allocate them on the Batch Transactions page."));
    pendingLayout->addLayout(pendingTexts, 1);
    QPushButton* allocate = form::primary("Allocate Now");
    pendingLayout->addWidget(allocate);
    pending_->hide();
    page->addWidget(pending_);

    auto* inboxHead = new QHBoxLayout;
    inboxTitle_ = form::text("Email Accounts (0)", "cardTitle");
    inboxHead->addWidget(inboxTitle_, 1);
    QPushButton* refresh = form::link("Refresh");
    inboxHead->addWidget(refresh);
    QPushButton* instructions = form::link("View Instructions");
    inboxHead->addWidget(instructions);
    connect(instructions, &QPushButton::clicked, this, &ConnectBankScreen::openInstructions);
    page->addLayout(inboxHead);
    inboxes_ = new RecordListView(inboxColumns(), this);
    inboxes_->setEmptyText("No email accounts yet", "Create your first email account to start importing");
    inboxes_->setFailureText("Failed to load email accounts");
    inboxes_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            banking_ops::getBankEmailAccounts(*app_.service, app_.session->portfolioId(), ctx,
                                              std::move(done));
        },
        {"accounts"}, 100);
    inboxes_->onLoaded([this](const Reply&) {
        inboxTitle_->setText(QStringLiteral("Email Accounts (%1)").arg(inboxes_->records().size()));
    });
    page->addWidget(inboxes_);

    linesTitle_ = form::text("Imported Transactions (0)", "cardTitle");
    page->addWidget(linesTitle_);
    auto* filters = new QHBoxLayout;
    for (const auto& [label, status] :
         QList<QPair<QString, QString>>{{"All", ""}, {"Pending", "pending"}, {"Allocated", "allocated"}}) {
        auto* b = new QPushButton(label);
        b->setCheckable(true);
        b->setChecked(status == status_);
        b->setObjectName("status_" + (status.isEmpty() ? QStringLiteral("all") : status));
        connect(b, &QPushButton::clicked, this, [this, s = status] { setStatus(s); });
        statusButtons_ << b;
        filters->addWidget(b);
    }
    search_ = form::input("Search description, reference, or email...", "lineSearch");
    filters->addWidget(search_, 1);
    page->addLayout(filters);
    // The dates and actions take a second row, so the filters fit a 700 px window.
    filters = new QHBoxLayout;
    dates_ = new DateRangePicker;
    filters->addWidget(dates_);
    filters->addStretch(1);
    QPushButton* exportButton = new QPushButton("Export CSV");
    exportButton->setObjectName("exportLines");
    filters->addWidget(exportButton);
    QPushButton* clear = form::link("Clear");
    filters->addWidget(clear);
    connect(dates_, &DateRangePicker::changed, this, [this] {
        datesChosen_ = true;
        keepFilters();
        lines_->restart();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        datesChosen_ = false;
        search_->clear();
        lines_->restart();
    });
    connect(exportButton, &QPushButton::clicked, this, &ConnectBankScreen::exportCsv);
    page->addLayout(filters);
    lines_ = new RecordListView(lineColumns(), this);
    lines_->setEmptyText("No imported transactions", "Transactions imported via email will appear here");
    lines_->setFailureText("Failed to load imported transactions");
    lines_->setSource(
        [this](int p, int limit, QObject* ctx, ReplyCallback done) {
            QUrlQuery q;
            q.addQueryItem("status", status_);
            q.addQueryItem("search", search_->text().trimmed());
            if (datesChosen_) {
                q.addQueryItem("start_date", dates_->fromIso());
                q.addQueryItem("end_date", dates_->toIso());
            }
            q.addQueryItem("page", QString::number(p));
            q.addQueryItem("limit", QString::number(limit));
            banking_ops::getImportedTransactions(*app_.service, app_.session->portfolioId(), q, ctx,
                                                 std::move(done));
        },
        {"transactions"}, 50);
    lines_->setPagerText([](int p, int pages, qint64 total) {
        return QStringLiteral("Page %1 of %2 · %3 total transactions").arg(p).arg(pages).arg(total);
    });
    lines_->onLoaded([this](const Reply&) {
        linesTitle_->setText(QStringLiteral("Imported Transactions (%1)").arg(lines_->total()));
        if (status_ == "pending") {
            pendingTitle_->setText(banking_texts::pendingTitle(lines_->total()));
            pending_->setVisible(lines_->total() > 0);
        }
        markReady();
    });
    lines_->onFailed([this](const QString&) { markReady(); });
    page->addWidget(lines_);
    page->addStretch();

    auto* searchDelay = new QTimer(this);
    searchDelay->setSingleShot(true);
    searchDelay->setInterval(300);
    connect(search_, &QLineEdit::textEdited, searchDelay, qOverload<>(&QTimer::start));
    connect(searchDelay, &QTimer::timeout, this, [this] {
        keepFilters();
        lines_->restart();
    });
    connect(create, &QPushButton::clicked, this, &ConnectBankScreen::openCreate);
    connect(refresh, &QPushButton::clicked, inboxes_, &RecordListView::reload);
    connect(allocate, &QPushButton::clicked, this,
            [this] { app_.router->navigate("/bookkeeping/transactions/batch"); });
    connect(inboxes_, &RecordListView::actionTriggered, this, &ConnectBankScreen::act);
    connect(lines_, &RecordListView::actionTriggered, this,
            [this](int, const QJsonObject& line) { deleteLine(line); });
    connect(app_.session, &AuthSession::portfolioChanged, this, &ConnectBankScreen::reload);
    banking_ops::getSupportedBankEmailBanks(*app_.service, this, [this](const Reply& r) {
        if (r) banks_ = r.list({"banks", "supported_banks"});
    });
    restoreFilters();
    reload();
}

// The list's filters live for the running session, three days from their last change.
QString ConnectBankScreen::filterKey() const {
    const qint64 pid = app_.session->portfolioId();
    return "connect-bank-imported-transactions-filters" + (pid > 0 ? ":" + QString::number(pid) : QString());
}

void ConnectBankScreen::keepFilters() {
    constexpr qint64 kThreeDaysMs = 259'200'000;
    const QJsonObject value{
        {"expires_at", QDateTime::currentMSecsSinceEpoch() + kThreeDaysMs},
        {"filters", QJsonObject{{"transactionsFilter", status_.isEmpty() ? "all" : status_},
                                {"searchQuery", search_->text()},
                                {"appliedSearchQuery", search_->text().trimmed()},
                                {"dateFrom", datesChosen_ ? dates_->fromIso() : QString()},
                                {"dateTo", datesChosen_ ? dates_->toIso() : QString()}}}};
    app_.windowStore->setValue(filterKey(),
                               QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)));
}

void ConnectBankScreen::restoreFilters() {
    const QJsonObject value = QJsonDocument::fromJson(app_.windowStore->value(filterKey()).toUtf8()).object();
    if (value.value("expires_at").toInteger() < QDateTime::currentMSecsSinceEpoch())
        return; // none, or too old
    const QJsonObject f = value.value("filters").toObject();
    const QString status = f.value("transactionsFilter").toString();
    status_ = status == "all" ? QString() : status == "allocated" ? status : QStringLiteral("pending");
    for (QPushButton* b : statusButtons_)
        b->setChecked(b->objectName() == "status_" + (status_.isEmpty() ? QStringLiteral("all") : status_));
    search_->setText(f.value("searchQuery").toString());
}

QString ConnectBankScreen::pendingText() const {
    return pending_->isVisible() ? pendingTitle_->text() : QString();
}

void ConnectBankScreen::reload() {
    inboxes_->restart();
    lines_->restart();
    loadPending();
}

// With another status shown, a second small load gives the pending count.
void ConnectBankScreen::loadPending() {
    if (status_ == "pending") return;
    QUrlQuery q;
    q.addQueryItem("status", "pending");
    q.addQueryItem("limit", "1");
    banking_ops::getImportedTransactions(*app_.service, app_.session->portfolioId(), q, this,
                                         [this](const Reply& r) {
                                             const qint64 n = r ? r.total(0) : 0;
                                             pendingTitle_->setText(banking_texts::pendingTitle(n));
                                             pending_->setVisible(n > 0);
                                         });
}

void ConnectBankScreen::setStatus(const QString& status) {
    status_ = status;
    keepFilters();
    for (QPushButton* b : statusButtons_)
        b->setChecked(b->objectName() == "status_" + (status.isEmpty() ? QStringLiteral("all") : status));
    lines_->restart();
    loadPending();
}

void ConnectBankScreen::openCreate() {
    QList<QPair<QString, QString>> banks;
    for (const QJsonValue& b : banks_)
        banks << qMakePair(QString::number(b.toObject().value("id").toInteger()),
                           banking_texts::bankLabel(b.toObject()));
    auto* dialog = new StepFormDialog(
        "Create Email Account",
        {{"Email",
          {FieldSpec::of("initials", "Initials", FieldSpec::Text, true).maxLengthOf(10).hint("2-10 letters")},
          "Generated inbox",
          "A unique mailbox for statement imports."},
         {"Bank",
          {FieldSpec::of("bank_id", "Bank", FieldSpec::Choice, true).options(banks),
           FieldSpec::of("statement_type", "Statement Type", FieldSpec::Choice, true)
               .options({{"csv", "CSV"}})},
          "Bank and format",
          "Only supported formats are shown."}},
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSubmitText("Create Account");
    dialog->setNextText("Continue");
    const QString first = app_.session->user().value("first_name").toString().left(1);
    const QString name = app_.session->portfolio().value("name").toString().trimmed().left(1);
    dialog->setValues(
        {{"initials", (first + name).size() == 2 ? (first + name).toLower() : QStringLiteral("xx")},
         {"bank_id", banks.isEmpty() ? QString() : banks.first().first},
         {"statement_type", "csv"}});
    connect(dialog, &StepFormDialog::submitted, this, [this, dialog](const QJsonObject& v) {
        static const QRegularExpression letters("^[A-Za-z]{2,10}$");
        if (!letters.match(v.value("initials").toString()).hasMatch()) {
            dialog->setFieldErrors({{"initials", "Initials must be 2-10 letters only"}});
            return;
        }
        dialog->setBusy(true, "Creating...");
        banking_ops::createBankEmailAccount(
            *app_.service, app_.session->portfolioId(), v.value("initials").toString(),
            v.value("bank_id").toString().toLongLong(), v.value("statement_type").toString(), dialog,
            [this, dialog](const Reply& r) {
                dialog->setBusy(false);
                if (!r) {
                    dialog->showRefusal(r);
                    return;
                }
                const QString email = r.payload.value("credentials").toObject().value("email").toString();
                banners_->setSuccess("Email account created successfully: " + email);
                app_.notices->notify("Email account created successfully!", "Your email address: " + email);
                inboxes_->reload();
                dialog->accept();
            });
    });
    dialog->open();
}

void ConnectBankScreen::openEdit(const QJsonObject& inbox) {
    QList<QPair<QString, QString>> banks;
    for (const QJsonValue& b : banks_)
        banks << qMakePair(QString::number(b.toObject().value("id").toInteger()),
                           banking_texts::bankLabel(b.toObject()));
    auto* dialog =
        new StepFormDialog("Edit Email Account",
                           {{"Bank",
                             {FieldSpec::of("bank_id", "Bank", FieldSpec::Choice, true).options(banks),
                              FieldSpec::of("statement_type", "Statement Type", FieldSpec::Choice, true)
                                  .options({{"csv", "CSV"}})},
                             inbox.value("email").toString(),
                             "Update the linked bank and expected statement type for this email account."}},
                           this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName("editInbox");
    dialog->setSubmitText("Save Changes");
    dialog->setValues(
        {{"bank_id", QString::number(inbox.value("bank_id").toInteger())}, {"statement_type", "csv"}});
    const qint64 id = inbox.value("id").toInteger();
    connect(dialog, &StepFormDialog::submitted, this, [this, dialog, id](const QJsonObject& v) {
        dialog->setBusy(true);
        banking_ops::updateBankEmailAccount(
            *app_.service, app_.session->portfolioId(), id, v.value("bank_id").toString().toLongLong(),
            v.value("statement_type").toString(), dialog, [this, dialog](const Reply& r) {
                dialog->setBusy(false);
                if (!r) return dialog->showRefusal(r);
                app_.notices->notify("Email account updated");
                banners_->setSuccess("Email account updated successfully");
                inboxes_->reload();
                dialog->accept();
            });
    });
    dialog->open();
}

void ConnectBankScreen::openInstructions() {
    auto* dialog = new DialogFrame("Setting up Bank Email Forwarding", this);
    dialog->setObjectName("forwardingInstructions");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumWidth(560);
    dialog->setSubtitle("Follow these steps to configure your bank to send statements to your Norvy email");
    dialog->body()->addWidget(form::line(
        "Each bank has different settings. These are general instructions that work for most banks."));
    const QList<QPair<QString, QString>> steps = {
        {"Log into Online Banking", "Access your bank's online banking portal using your credentials"},
        {"Navigate to Email Settings",
         "Look for Settings → Email Preferences → Statement Delivery or similar menu"},
        {"Configure Statement Format",
         "Select CSV format (or OFX) for statements. Set frequency to daily or weekly."},
        {"Add Recipient Email", "Enter your generated Norvy email address as the recipient"},
        {"Save and Enable", "Save your settings and enable automatic forwarding"}};
    for (int i = 0; i < steps.size(); ++i) {
        dialog->body()->addWidget(
            form::text(QStringLiteral("%1. %2").arg(i + 1).arg(steps[i].first), "cardTitle"));
        dialog->body()->addWidget(form::line(steps[i].second));
    }
    dialog->body()->addWidget(form::text("Important Requirements", "cardTitle"));
    for (const char* line : {"Statements must be in CSV or OFX format - PDF files are not read yet",
                             "The CSV must include columns for: Date, Description, Amount, and Balance",
                             "Your bank may take 24-48 hours to start sending statements"})
        dialog->body()->addWidget(form::line(QStringLiteral("• ") + line));
    connect(dialog->addButton("Got it, thanks!", "primary"), &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
}

void ConnectBankScreen::act(int action, const QJsonObject& inbox) {
    const qint64 id = inbox.value("id").toInteger(), pid = app_.session->portfolioId();
    if (action == Edit) {
        openEdit(inbox);
    } else if (action == ImportNow) {
        if (!inbox.value("is_active").toBool()) return;
        banking_ops::importFromBankEmail(*app_.service, pid, id, this, [this](const Reply& r) {
            if (!r) {
                banners_->setError(r.errorOr("Import failed"));
                return;
            }
            const int n = r.payload.value("result").toObject().value("transactions_imported").toInt();
            app_.notices->notify(QStringLiteral("Imported %1 transaction(s) successfully").arg(n));
            banners_->setSuccess(QStringLiteral("Import completed: %1 transactions").arg(n));
            reload();
        });
    } else if (action == Toggle) {
        const bool wasActive = inbox.value("is_active").toBool();
        banking_ops::toggleBankEmailAccount(*app_.service, pid, id, this, [this, wasActive](const Reply& r) {
            if (!r) {
                banners_->setError(r.errorOr("Failed to toggle status"));
                return;
            }
            app_.notices->notify(wasActive ? "Account disabled" : "Account enabled");
            inboxes_->reload();
        });
    } else if (action == Remove) {
        ConfirmDialog::ask(
            this, "Delete Email Account",
            "Are you sure you want to delete this email account? This action cannot be undone.",
            "Delete Account", [this, pid, id](ConfirmDialog::Done done) {
                banking_ops::deleteBankEmailAccount(
                    *app_.service, pid, id, this, [this, done](const Reply& r) {
                        if (!r) return done(r.errorOr("Failed to delete account"));
                        app_.notices->notify("Email account deleted");
                        banners_->setSuccess("Account deleted successfully");
                        inboxes_->reload();
                        done({});
                    });
            });
    }
}

void ConnectBankScreen::exportCsv() {
    if (lines_->records().isEmpty()) return banners_->setError("Select at least one transaction to export.");
    const QString name = "selected-imported-transactions-" +
                         QDateTime::currentDateTimeUtc().date().toString("yyyy-MM-dd") + ".csv";
    const QString path = QFileDialog::getSaveFileName(this, "Export CSV", name, "CSV (*.csv)");
    if (path.isEmpty()) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(banking_texts::linesCsv(lines_->records())) < 0 ||
        !file.commit())
        return banners_->setError("The file could not be written.");
    app_.notices->notify(QStringLiteral("Exported %1 transaction(s)").arg(lines_->records().size()));
}

void ConnectBankScreen::deleteLine(const QJsonObject& line) {
    const qint64 id = line.value("id").toInteger(), pid = app_.session->portfolioId();
    ConfirmDialog::ask(this, "Delete Transactions",
                       "Are you sure you want to delete 1 transaction? This action cannot be undone.",
                       "Delete 1 Transaction", [this, pid, id](ConfirmDialog::Done done) {
                           banking_ops::deleteImportedTransaction(
                               *app_.service, pid, id, this, [this, done](const Reply& r) {
                                   if (!r) return done(r.errorOr("Failed to delete 1 transaction"));
                                   banners_->setSuccess("Successfully deleted 1 transaction");
                                   lines_->reload();
                                   loadPending();
                                   done({});
                               });
                       });
}
