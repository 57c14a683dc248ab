#include "WelcomeTour.h"
#include "TimeScale.h"

#include "ui/FormParts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

namespace {
struct Point {
    const char* label;
    const char* detail;
};
struct Slide {
    const char* title;
    const char* description;
    QList<Point> points;
    const char* path;
};
const QList<Slide>& slides() {
    static const QList<Slide> s = {
        {"Projects & Tasks",
         "Plan work, assign collaborators, track progress, and manage deadlines across projects.",
         {{"Create projects", "Group tasks by project, set goals, and organize your roadmap."},
          {"Assign collaborators", "Invite teammates, assign work, and manage ownership easily."},
          {"Track progress", "Visualize status in list/board/calendar and update in real time."}},
         "/projects"},
        {"Invoices & Payments",
         "Create invoices, track paid vs outstanding, and monitor revenue trends.",
         {{"Generate invoices", "Issue professional invoices with line items and taxes."},
          {"Collect payments", "Record payments and reconcile automatically when possible."},
          {"Monitor cash flow", "See paid vs pending vs overdue amounts at a glance."}},
         "/billing"},
        {"Clients & CRM",
         "Keep client records up to date and see recent interactions and activity.",
         {{"Manage contacts", "Store client details, notes, and contextual activity."},
          {"Search & filter", "Quickly find accounts by name, tags, or activity."},
          {"See activity", "Recent invoices, payments, and tasks roll up per client."}},
         "/clients"},
        {"Analytics",
         "See revenue, invoice status distribution, and quick operational stats at a glance.",
         {{"Revenue trend", "Monthly revenue with comparisons to targets where available."},
          {"Invoice health", "Distribution of paid/pending/overdue counts and amounts."},
          {"KPI snapshots", "High-level metrics with compact, glanceable visuals."}},
         "/dashboard"}};
    return s;
}
} // namespace

WelcomeTour::WelcomeTour(QWidget* parent) : DialogFrame("Welcome to Norvy", parent) {
    setObjectName("welcomeTour");
    setSubtitle("A quick tour to get you started");
    setMinimumWidth(520);
    // in the dialog's top right corner, beside its title
    close_ = new QPushButton("✕", this);
    close_->setObjectName("tourClose");
    close_->setProperty("kind", "ghost");
    close_->setAccessibleName("Close");
    QPushButton* close = close_;
    title_ = form::text({}, "cardTitle");
    description_ = form::text({}, "muted");
    body()->addWidget(title_);
    body()->addWidget(description_);
    points_ = new QVBoxLayout;
    points_->setSpacing(6);
    body()->addLayout(points_);
    progress_ = new QProgressBar;
    progress_->setRange(0, int(slides().size()));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    body()->addWidget(progress_);
    dots_ = form::text({}, "muted");
    dots_->setAlignment(Qt::AlignCenter);
    body()->addWidget(dots_);

    skip_ = addButton("Skip");
    there_ = addButton("Take me there");
    buttons()->addStretch();
    back_ = addButton("Back");
    next_ = addButton("Continue", "primary");
    finish_ = addButton("Finish", "primary");
    const auto dismiss = [this] {
        leaving_ = true;
        emit dismissed();
        accept();
    };
    connect(close, &QPushButton::clicked, this, dismiss);
    connect(skip_, &QPushButton::clicked, this, dismiss);
    connect(finish_, &QPushButton::clicked, this, dismiss);
    connect(this, &QDialog::rejected, this, [this] {
        if (!leaving_) emit dismissed(); // Escape
    });
    connect(there_, &QPushButton::clicked, this, [this] {
        leaving_ = true;
        accept();
        emit go(slides().at(slide_).path);
    });
    connect(back_, &QPushButton::clicked, this, [this] { showSlide(slide_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showSlide(slide_ + 1); });
    showSlide(0);
}

void WelcomeTour::showSlide(int index) {
    if (index < 0 || index >= slides().size()) return;
    slide_ = index;
    const Slide& s = slides().at(index);
    title_->setText(s.title);
    description_->setText(s.description);
    // the open details start closed again on every slide
    while (QLayoutItem* item = points_->takeAt(0)) {
        if (item->layout()) {
            while (QLayoutItem* inner = item->layout()->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    details_.clear();
    for (const Point& p : s.points) {
        auto* row = new QWidget;
        auto* rv = new QVBoxLayout(row);
        rv->setContentsMargins(0, 0, 0, 0);
        rv->setSpacing(2);
        auto* line = new QHBoxLayout;
        line->addWidget(form::text(p.label, "fieldLabel"), 1);
        auto* toggle = form::link("Learn more");
        line->addWidget(toggle);
        rv->addLayout(line);
        QLabel* detail = form::text(p.detail, "muted");
        detail->hide();
        rv->addWidget(detail);
        details_ << detail;
        connect(toggle, &QPushButton::clicked, row, [detail, toggle] {
            detail->setVisible(!detail->isVisible());
            toggle->setText(detail->isVisible() ? "Hide" : "Learn more");
        });
        points_->addWidget(row);
    }
    progress_->setValue(index + 1);
    QStringList dots;
    for (int i = 0; i < slides().size(); ++i)
        dots << (i == index ? "●" : "○");
    dots_->setText(dots.join("  "));
    const bool last = index == slides().size() - 1;
    back_->setVisible(index > 0);
    next_->setVisible(!last);
    finish_->setVisible(last);
}

QPushButton* WelcomeTour::button(const QString& text) const {
    for (QPushButton* b : {skip_, there_, back_, next_, finish_})
        if (b->text() == text) return b;
    return close_->text() == text ? close_ : nullptr;
}

QStringList WelcomeTour::openDetails() const {
    QStringList out;
    for (QLabel* d : details_)
        if (!d->isHidden()) out << d->text();
    return out;
}

void WelcomeTour::resizeEvent(QResizeEvent* event) {
    DialogFrame::resizeEvent(event);
    close_->adjustSize();
    close_->move(width() - close_->width() - 12, 12);
    close_->raise();
}

void WelcomeTour::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right) return showSlide(slide_ + 1);
    if (event->key() == Qt::Key_Left) return showSlide(slide_ - 1);
    DialogFrame::keyPressEvent(event);
}

Celebration::Celebration(QWidget* window) : QWidget(window), started_(QDateTime::currentMSecsSinceEpoch()) {
    setObjectName("celebration");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(window->rect());
    const QList<QColor> colours = {"#10b981", "#f59e0b", "#ef4444", "#3b82f6", "#a855f7", "#d9eb94"};
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < 140; ++i)
        pieces_ << Piece{QPointF(random->bounded(width() + 1), -random->bounded(height() / 3 + 1)),
                         QPointF(random->bounded(120) - 60, 250 + random->bounded(350)),
                         colours[i % colours.size()], qreal(random->bounded(720))};
    auto* frames = new QTimer(this);
    connect(frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    frames->start(33);
    QTimer::singleShot(timing::scaled(kMilliseconds), this, &QObject::deleteLater);
    raise();
    show();
}

void Celebration::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = (QDateTime::currentMSecsSinceEpoch() - started_) / 1000.0;
    for (const Piece& piece : pieces_) {
        const QPointF at = piece.start + piece.velocity * t;
        p.save();
        p.translate(at);
        p.rotate(piece.spin * t);
        p.fillRect(QRectF(-4, -2, 8, 4), piece.colour);
        p.restore();
    }
    QFont f = font();
    f.setPixelSize(std::max(28, width() / 22));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor("#10b981"));
    p.drawText(rect(), Qt::AlignCenter, "Welcome To Awesomenes ✨");
}
