#include "FormParts.h"

#include "WrappedLabel.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace form {

QLabel* heading(const QString& text) {
    auto* l = new WrappedLabel(text);
    l->setObjectName("screenTitle");
    return l;
}

QLabel* line(const QString& text) {
    auto* l = new WrappedLabel(text);
    l->setObjectName("muted");
    return l;
}

QLabel* text(const QString& t, const QString& objectName) {
    auto* l = new WrappedLabel(t);
    if (!objectName.isEmpty()) l->setObjectName(objectName);
    return l;
}

QFrame* card() {
    auto* f = new QFrame;
    f->setObjectName("card");
    return f;
}

QVBoxLayout* scrollPage(QWidget* screen) {
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setObjectName("screenArea");
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(32, 28, 32, 28);
    v->setSpacing(16);
    scroll->setWidget(page);
    outer->addWidget(scroll);
    return v;
}

QScrollArea* scrolling(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

void keepOnScreen(QWidget* dialog) {
    const QScreen* screen =
        dialog->parentWidget() ? dialog->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const int room = screen->availableGeometry().height() - 60;
    dialog->setMaximumHeight(room);
    if (dialog->height() > room) dialog->resize(dialog->width(), room);
}

QLabel* fieldLabel(const QString& text, bool required) {
    auto* l = new QLabel(required ? text + " *" : text);
    l->setObjectName("fieldLabel");
    return l;
}

QLineEdit* input(const QString& placeholder, const QString& objectName) {
    auto* e = new QLineEdit;
    e->setPlaceholderText(placeholder);
    if (!objectName.isEmpty()) e->setObjectName(objectName);
    e->setMinimumHeight(40);
    return e;
}

QPushButton* primary(const QString& text) {
    auto* b = new QPushButton(menuText(text)); // an "&" in the text shows as itself
    b->setProperty("kind", "primary");
    b->setMinimumHeight(42);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* link(const QString& text) {
    auto* b = new QPushButton(menuText(text));
    b->setProperty("kind", "link");
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    return b;
}

QHBoxLayout* numberedSteps(const QList<QPair<QString, QString>>& steps) {
    auto* row = new QHBoxLayout;
    for (int i = 0; i < steps.size(); ++i) {
        auto* step = new QVBoxLayout;
        step->addWidget(text(QStringLiteral("%1. %2").arg(i + 1).arg(steps[i].first), "fieldLabel"));
        step->addWidget(text(steps[i].second, "muted"));
        step->addStretch();
        row->addLayout(step, 1);
    }
    return row;
}

void addField(QVBoxLayout* layout, const QString& label, QWidget* field, bool required) {
    auto* box = new QVBoxLayout;
    box->setSpacing(6);
    box->addWidget(fieldLabel(label, required));
    box->addWidget(field);
    layout->addLayout(box);
}

PasswordField::PasswordField(const QString& placeholder, const QString& showText, const QString& hideText,
                             QWidget* parent)
    : QWidget(parent), edit_(input(placeholder)) {
    edit_->setEchoMode(QLineEdit::Password);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* toggle = new QPushButton("Show");
    toggle->setObjectName("passwordToggle");
    toggle->setToolTip(showText);
    toggle->setAccessibleName(showText);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setMinimumHeight(40);
    connect(toggle, &QPushButton::clicked, this, [this, toggle, showText, hideText] {
        const bool hidden = edit_->echoMode() == QLineEdit::Password;
        edit_->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        toggle->setText(hidden ? "Hide" : "Show");
        toggle->setToolTip(hidden ? hideText : showText);
        toggle->setAccessibleName(hidden ? hideText : showText);
    });
    row->addWidget(edit_, 1);
    row->addWidget(toggle);
}

} // namespace form
