#include "BankingFeedsScreen.h"

#include "ui/FlowLayout.h"
#include "ui/FormParts.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

BankingFeedsScreen::BankingFeedsScreen(const ScreenArgs&) {
    QVBoxLayout* page = form::scrollPage(this);
    page->addWidget(form::heading("Banking Feeds"));
    page->addWidget(form::line("Connect your bank accounts for seamless transaction management"));
    QFrame* soon = form::card();
    auto* soonLayout = new QVBoxLayout(soon);
    soonLayout->addWidget(form::text("Bank Integrations Coming Soon", "cardTitle"));
    soonLayout->addWidget(
        form::line("We're working on direct bank integrations to automatically sync your "
                   "transactions. Stay tuned for updates on when you'll be able to link your bank "
                   "account directly to Norvy."));
    page->addWidget(soon);
    page->addWidget(form::text("Available Bank Integrations", "cardTitle"));
    auto* banks = new QWidget;
    auto* flow = new FlowLayout(banks);
    for (const auto& [shortName, name] : QList<QPair<QString, QString>>{{"FNB", "First National Bank"},
                                                                        {"Nedbank", "Nedbank Limited"},
                                                                        {"ABSA", "ABSA Bank Limited"},
                                                                        {"Capitec", "Capitec Bank"},
                                                                        {"Standard Bank", "Standard Bank"}}) {
        QFrame* card = form::card();
        card->setMinimumWidth(200);
        auto* l = new QVBoxLayout(card);
        l->addWidget(form::text(shortName, "statNumber"));
        l->addWidget(form::text(name));
        l->addWidget(form::text("Coming Soon", "muted"));
        flow->addWidget(card);
    }
    page->addWidget(banks);
    page->addWidget(form::text("What to Expect", "cardTitle"));
    page->addLayout(form::numberedSteps(
        {{"Automatic Transaction Sync",
          "Your bank transactions will automatically sync to Norvy, saving you time on manual data entry."},
         {"Real-Time Balance Updates",
          "See your current account balances in real-time within your Norvy dashboard."},
         {"Secure Bank-Level Encryption",
          "All connections use bank-level encryption and security protocols to keep your data safe."},
         {"Automatic Reconciliation",
          "Match bank transactions with invoices and expenses automatically for easier bookkeeping."}}));
    page->addStretch();
    markReady();
}
