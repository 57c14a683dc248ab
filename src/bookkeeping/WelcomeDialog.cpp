#include "WelcomeDialog.h"

#include "ui/FormParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WelcomeDialog::WelcomeDialog(QWidget* parent) : DialogFrame("Welcome to Your Chart of Accounts", parent) {
    setObjectName("welcomeDialog");
    setMinimumWidth(560);
    auto* what = form::card();
    auto* wv = new QVBoxLayout(what);
    wv->setContentsMargins(14, 12, 14, 12);
    wv->addWidget(form::text("What are Accounts?", "cardTitle"));
    auto* explain =
        form::line("Accounts are the organised categories your money is sorted into: every amount "
                   "the business receives, spends, owns or owes is recorded against one of them.");
    explain->setWordWrap(true);
    wv->addWidget(explain);
    body()->addWidget(what);
    auto* cards = new QGridLayout;
    const QList<QPair<QString, QString>> kinds = {{"Assets", "What you own (cash, equipment)"},
                                                  {"Liabilities", "What you owe (loans, bills)"},
                                                  {"Revenue", "Money coming in (sales, fees)"},
                                                  {"Expenses", "Money going out (rent, supplies)"}};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* card = form::card();
        auto* cv = new QVBoxLayout(card);
        cv->setContentsMargins(12, 10, 12, 10);
        cv->addWidget(form::text(kinds[i].first, "cardTitle"));
        cv->addWidget(form::line(kinds[i].second));
        cards->addWidget(card, i / 2, i % 2);
    }
    body()->addLayout(cards);
    body()->addWidget(form::text("Why Do You Need Them?", "cardTitle"));
    for (const char* point : {"Track your money", "Generate reports", "Stay organized", "Tax time made easy"})
        body()->addWidget(form::line(QStringLiteral("•  %1").arg(point)));
    auto* note =
        form::line("A ready-to-use template of 40 accounts suited to most small businesses is prepared "
                   "for you.");
    note->setWordWrap(true);
    body()->addWidget(note);
    auto* manual = addButton("or create accounts manually");
    manual->setObjectName("welcomeManual");
    auto* useTemplate = addButton("Use Template (Recommended)", "primary");
    useTemplate->setObjectName("welcomeTemplate");
    connect(manual, &QPushButton::clicked, this, [this] {
        accept();
        emit manualChosen();
    });
    connect(useTemplate, &QPushButton::clicked, this, [this] {
        accept();
        emit templateChosen();
    });
}
