#include "SigningLinkScreen.h"

#include "core/Config.h"
#include "ui/FormParts.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

SigningLinkScreen::SigningLinkScreen(const ScreenArgs& args) {
    setObjectName("signingLinkScreen");
    auto* v = form::scrollPage(this);
    auto* card = form::card();
    auto* c = new QVBoxLayout(card);
    const QString token = args.location.queryValue("token").trimmed();
    if (token.isEmpty()) {
        c->addWidget(form::heading("Unable to load contract"));
        c->addWidget(form::text("Missing token", "signingError"));
    } else {
        QString base = config::apiBaseUrl();
        while (base.endsWith('/'))
            base.chop(1);
        address_ = base + "/public/contracts/" + QString::fromLatin1(QUrl::toPercentEncoding(token));
        c->addWidget(form::heading("Sign the contract"));
        c->addWidget(form::line("Contracts are read and signed on their own secure page, which records your "
                                "signature with its time and the document you were shown."));
        auto* open = form::primary("Open the signing page");
        open->setObjectName("openSigningPage");
        connect(open, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(QUrl(address_)); });
        c->addWidget(open, 0, Qt::AlignLeft);
    }
    v->addWidget(card);
    v->addStretch();
    markReady();
}
