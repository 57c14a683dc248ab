#include "GoogleBlock.h"

#include "core/Config.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// This program's origin; never a loopback host, so an empty list allows it.
const QString kOrigin = "norvy://app";

bool originAllowed() {
    QStringList allowed;
    for (const QString& o : config::value("GOOGLE_ALLOWED_ORIGINS").split(',')) {
        const QString t = o.trimmed();
        if (!t.isEmpty()) allowed << t;
    }
    return allowed.isEmpty() || allowed.contains(kOrigin);
}

QLabel* note(const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName("muted");
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
} // namespace

bool GoogleBlock::offered() { return !config::value("GOOGLE_CLIENT_ID").isEmpty() && originAllowed(); }

GoogleBlock::GoogleBlock(Screen screen, QWidget* parent) : QWidget(parent) {
    setObjectName("googleBlock");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const bool hasClient = !config::value("GOOGLE_CLIENT_ID").isEmpty();
    // Signing in with Google needs the service to check Google's credential,
    // which this build does not do yet; the block explains what is missing.
    if (hasClient && !originAllowed())
        layout->addWidget(note(QStringLiteral("Google Sign-In is disabled on %1. Add this origin to your Google OAuth client and %2 to enable it.")
                                   .arg(kOrigin, "GOOGLE_ALLOWED_ORIGINS")));
    else if (!hasClient)
        layout->addWidget(note("Google Sign-In is not configured for this environment."));
    if (screen == Screen::SignIn)
        layout->addWidget(note(hasClient ? "Google Sign-In is unavailable on this origin."
                                         : QStringLiteral("Set %1 to enable Google Sign-In.").arg("GOOGLE_CLIENT_ID")));

    auto* separator = new QHBoxLayout;
    auto lineWidget = [] {
        auto* f = new QFrame;
        f->setObjectName("separatorLine");
        f->setFixedHeight(1);
        return f;
    };
    separator->addWidget(lineWidget(), 1);
    auto* word = new QLabel(screen == Screen::SignIn ? "or continue with" : "or");
    word->setObjectName("muted");
    separator->addWidget(word);
    separator->addWidget(lineWidget(), 1);
    layout->addSpacing(6);
    layout->addLayout(separator);
}
