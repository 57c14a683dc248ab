#include "StatCard.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

StatCard::StatCard(const QString& title, QWidget* parent) : QFrame(parent) {
    setObjectName("card");
    setProperty("stat", true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 14, 20, 14);
    v->setSpacing(4);
    title_ = new QLabel(title);
    title_->setObjectName("muted");
    value_ = new QLabel;
    value_->setObjectName("statNumber");
    value_->setTextFormat(Qt::PlainText);
    note_ = new QLabel;
    note_->setObjectName("muted");
    note_->setTextFormat(Qt::PlainText);
    note_->hide();
    v->addWidget(title_);
    v->addWidget(value_);
    v->addWidget(note_);
    setLoading();
}

void StatCard::setValue(const QString& value, const QString& note) {
    value_->setText(value);
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

void StatCard::setLoading() {
    setValue(QStringLiteral("…"));
}
void StatCard::setUnavailable() {
    setValue(QStringLiteral("—"));
}
QString StatCard::value() const {
    return value_->text();
}
QString StatCard::title() const {
    return title_->text();
}

void StatCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QFrame::mouseReleaseEvent(event);
}
