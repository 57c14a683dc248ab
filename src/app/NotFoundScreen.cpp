#include "NotFoundScreen.h"

#include "nav/Router.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

NotFoundScreen::NotFoundScreen(const QString& path, Router& router, QWidget* parent) : Screen(parent) {
    setObjectName("notFound");
    qInfo().noquote() << "404 Error: User attempted to access non-existent route:" << path;
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(12);
    auto* code = new QLabel("404");
    code->setObjectName("bigNumber");
    auto* line = new QLabel("Oops! Page not found");
    line->setObjectName("muted");
    auto* home = new QPushButton("Return to Home");
    home->setObjectName("linkButton");
    home->setCursor(Qt::PointingHandCursor);
    connect(home, &QPushButton::clicked, this, [&router] { router.navigate("/"); });
    for (QWidget* w : {static_cast<QWidget*>(code), static_cast<QWidget*>(line), static_cast<QWidget*>(home)})
        layout->addWidget(w, 0, Qt::AlignHCenter);
    markReady();
}
