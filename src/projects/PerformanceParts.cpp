#include "PerformanceParts.h"

#include "nav/Router.h"
#include "ui/FormParts.h"

#include <QPushButton>

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace performance_parts {

QWidget* figure(const QString& title, const QString& value, const QString& caption, const QString& badge) {
    QFrame* c = form::card();
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(18, 14, 18, 14);
    v->addWidget(form::text(title + (badge.isEmpty() ? QString() : "   " + badge), "fieldLabel"));
    v->addWidget(form::text(value, "cardTitle"));
    v->addWidget(form::text(caption, "muted"));
    return c;
}

QVBoxLayout* section(QVBoxLayout* page, const QString& title, const QString& subtitle) {
    QFrame* c = form::card();
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(20, 16, 20, 16);
    v->addWidget(form::text(title, "cardTitle"));
    v->addWidget(form::text(subtitle, "muted"));
    page->addWidget(c);
    return v;
}

QLabel* row(QVBoxLayout* section, const QString& text, const QString& tone) {
    QLabel* l = form::text(text, tone == "alarm" ? "errorText" : tone == "muted" ? "muted" : QString());
    l->setWordWrap(true);
    section->addWidget(l);
    return l;
}

void link(QVBoxLayout* section, const QString& text, const QString& path, Router* router) {
    QPushButton* b = form::link(form::menuText(text));
    QObject::connect(b, &QPushButton::clicked, router, [router, path] { router->navigate(path); });
    section->addWidget(b, 0, Qt::AlignLeft);
}

QString count(qint64 n, const QString& word) {
    return QStringLiteral("%1 %2%3").arg(n).arg(word).arg(n == 1 ? "" : "s");
}

QString oneDecimal(double v) {
    return QString::number(v, 'f', 1);
}

} // namespace performance_parts
