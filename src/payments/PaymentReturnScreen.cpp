#include "PaymentReturnScreen.h"

#include "nav/Router.h"
#include "ui/FormParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PaymentReturnScreen::PaymentReturnScreen(const ScreenArgs& args, Outcome outcome) {
    setObjectName(outcome == Complete ? "paymentCompleteScreen" : "paymentCancelledScreen");
    AppContext& app = args.app;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 40, 24, 40);
    auto* card = form::card();
    card->setMaximumWidth(640);
    outer->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    outer->addStretch();
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(32, 28, 32, 28);
    v->setSpacing(12);

    const bool done = outcome == Complete;
    v->addWidget(form::heading(done ? "Payment complete" : "Payment cancelled"));
    v->addWidget(form::line(
        done ? "Your payment was processed successfully. The issuing business can now reconcile this invoice "
               "against the completed transaction."
             : "The checkout session was cancelled before payment completed. No charges were made to the "
               "payer account."));
    const QList<QPair<QString, QString>> notes =
        done ? QList<QPair<QString,
                           QString>>{{"Secure checkout",
                                      "The payment was handled by the hosted gateway flow."},
                                     {"Invoice updated",
                                      "The payer can safely close this tab once they are done."},
                                     {"Next step",
                                      "Return home or leave the window. No further action is required here."}}
             : QList<QPair<QString, QString>>{
                   {"No payment captured",
                    "The invoice remains unpaid until a new checkout attempt succeeds."},
                   {"You can retry", "Go back to the invoice page to select a gateway and restart the flow."},
                   {"Exit safely", "You can return home if you do not want to continue right now."}};
    for (const auto& [title, text] : notes) {
        auto* note = form::card();
        auto* nv = new QVBoxLayout(note);
        nv->setContentsMargins(14, 12, 14, 12);
        nv->addWidget(form::text(title, "fieldLabel"));
        nv->addWidget(form::text(text, "muted"));
        v->addWidget(note);
    }
    v->addWidget(form::text(
        done
            ? "Thank you. If the business shares a formal receipt or confirmation email separately, it "
              "should "
              "arrive through their normal billing workflow."
            : "If the payer cancelled by mistake, restart from the invoice payment link and choose a gateway "
              "again. The invoice amount has not changed.",
        "muted"));
    auto* buttons = new QHBoxLayout;
    if (!done) {
        auto* retry = form::primary("Try again");
        retry->setObjectName("tryAgain");
        connect(retry, &QPushButton::clicked, this, [&app] { app.router->back(); });
        buttons->addWidget(retry);
    }
    auto* home = done ? form::primary("Return home") : new QPushButton("Return home");
    home->setObjectName("returnHome");
    connect(home, &QPushButton::clicked, this, [&app] { app.router->navigate("/"); });
    buttons->addWidget(home);
    buttons->addStretch();
    v->addLayout(buttons);
    markReady();
}
