#include "CompletenessPanel.h"

#include "ui/FlowLayout.h"
#include "ui/FormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CompletenessPanel::CompletenessPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(form::text("Complete Your Portfolio", "cardTitle"), 1);
    badge_ = new QLabel;
    badge_->setObjectName("badge");
    badge_->setProperty("tone", "info");
    top->addWidget(badge_, 0, Qt::AlignTop);
    v->addLayout(top);
    sentence_ = form::text({});
    sentence_->setTextFormat(Qt::RichText);
    v->addWidget(sentence_);
    count_ = form::text({}, "muted");
    v->addWidget(count_);
    bar_ = new QProgressBar;
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    v->addWidget(bar_);
    v->addWidget(form::text("Missing Fields:", "fieldLabel"));
    missingBox_ = new QWidget;
    missing_ = new FlowLayout(missingBox_);
    missing_->setContentsMargins(0, 0, 0, 0);
    v->addWidget(missingBox_);
    auto* go = form::primary("Complete Portfolio →");
    go->setObjectName("completePortfolio");
    connect(go, &QPushButton::clicked, this, &CompletenessPanel::completeRequested);
    v->addWidget(go, 0, Qt::AlignLeft);
}

void CompletenessPanel::show(const dashboard_rules::Completeness& c) {
    badge_->setText(QStringLiteral("%1%").arg(c.progress));
    sentence_->setText(
        QStringLiteral("Your portfolio is <b>%1% complete</b>. Complete your profile to unlock full "
                       "functionality and better insights.")
            .arg(c.progress));
    count_->setText(QStringLiteral("%1 of %2 fields completed").arg(c.completed).arg(c.total));
    bar_->setValue(c.progress);
    while (QLayoutItem* item = missing_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto chip = [this](const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName("chip");
        l->setTextFormat(Qt::PlainText);
        missing_->addWidget(l);
    };
    for (const QString& label : c.missing.mid(0, 6))
        chip(label);
    if (c.missing.size() > 6) chip(QStringLiteral("+%1 more").arg(c.missing.size() - 6));
}

QString CompletenessPanel::badge() const {
    return badge_->text();
}

QStringList CompletenessPanel::missingShown() const {
    QStringList out;
    for (int i = 0; i < missing_->count(); ++i)
        if (auto* l = qobject_cast<QLabel*>(missing_->itemAt(i)->widget())) out << l->text();
    return out;
}
