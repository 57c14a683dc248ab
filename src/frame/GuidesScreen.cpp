#include "GuidesScreen.h"

#include "Guides.h"
#include "nav/Router.h"
#include "ui/Appearance.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QWidget* counter(const QString& number, const QString& title) {
    QFrame* f = form::card();
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(18, 12, 18, 12);
    v->addWidget(form::text(number, "statNumber"));
    v->addWidget(form::text(title, "muted"));
    return f;
}
} // namespace

GuidesScreen::GuidesScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("guidesScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("How-to Guides"));
    titles->addWidget(form::line("Master Norvy with step-by-step video tutorials"));
    top->addLayout(titles, 1);
    top->addWidget(counter(QString::number(guides::all().size()), "Tutorials"));
    top->addWidget(counter(QString::number(guides::categories().size()), "Categories"));
    v->addLayout(top);

    search_ = form::input("Search guides by title, topic, or keyword...", "guideSearch");
    search_->setClearButtonEnabled(true);
    search_->addAction(icons::icon("search", app_.appearance->colour("muted")), QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, &GuidesScreen::refresh);
    v->addWidget(search_);
    filters_ = new QWidget;
    v->addWidget(filters_);
    summary_ = form::text({}, "muted");
    v->addWidget(summary_);
    auto* grid = new QWidget;
    cards_ = new QGridLayout(grid);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(16);
    v->addWidget(grid);
    empty_ = form::card();
    auto* ev = new QVBoxLayout(empty_);
    ev->setContentsMargins(24, 24, 24, 24);
    ev->addWidget(form::text("No guides found", "cardTitle"));
    ev->addWidget(form::text("Try adjusting your search or filter to find what you're looking for", "muted"));
    auto* clearAll = form::link("Clear all filters");
    connect(clearAll, &QPushButton::clicked, this, [this] {
        category_.clear();
        search_->clear();
        refresh();
    });
    ev->addWidget(clearAll, 0, Qt::AlignLeft);
    v->addWidget(empty_);

    QFrame* help = form::card();
    auto* hv = new QVBoxLayout(help);
    hv->setContentsMargins(24, 20, 24, 20);
    hv->addWidget(form::text("Need More Help?", "cardTitle"));
    hv->addWidget(form::text("Can't find what you're looking for? Each feature page also has an in-page "
                             "<b>How-to Guide</b> button "
                             "with detailed tutorials and contextual help.",
                             "muted"));
    auto* back = new QPushButton("Back to Dashboard");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/dashboard"); });
    hv->addWidget(back, 0, Qt::AlignLeft);
    v->addWidget(help);
    v->addStretch();
    refresh();
    markReady();
}

void GuidesScreen::setSearch(const QString& text) {
    search_->setText(text);
}

void GuidesScreen::setCategory(const QString& category) {
    category_ = category;
    refresh();
}

QStringList GuidesScreen::shownTitles() const {
    return shown_;
}

void GuidesScreen::refresh() {
    // filter buttons
    delete filters_->layout();
    for (QWidget* w : filters_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->deleteLater();
    auto* row = new FlowLayout(filters_);
    auto* filterLabel = new QLabel("Filter:");
    filterLabel->setObjectName("fieldLabel");
    filterLabel->setMinimumHeight(36);
    row->addWidget(filterLabel);
    auto addFilter = [&](const QString& text, const QString& category) {
        auto* b = new QPushButton(QString(text).replace("&", "&&"));
        b->setCursor(Qt::PointingHandCursor);
        if (category == category_) b->setProperty("kind", "primary");
        connect(b, &QPushButton::clicked, this, [this, category] { setCategory(category); });
        row->addWidget(b);
    };
    addFilter("All", {});
    for (const QString& c : guides::categories())
        addFilter(QStringLiteral("%1 (%2)").arg(c).arg(guides::filter({}, c).size()), c);

    const QList<guides::Guide> found = guides::filter(search_->text(), category_);
    const bool filtering = !search_->text().trimmed().isEmpty() || !category_.isEmpty();
    summary_->setVisible(filtering);
    summary_->setText(
        found.isEmpty()
            ? "No guides found matching your criteria"
            : QStringLiteral("%1 %2 found").arg(found.size()).arg(found.size() == 1 ? "guide" : "guides"));
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    shown_.clear();
    int i = 0;
    for (const guides::Guide& g : found) {
        shown_ << g.title;
        QFrame* c = form::card();
        auto* cv = new QVBoxLayout(c);
        cv->setContentsMargins(20, 18, 20, 18);
        cv->setSpacing(8);
        auto* meta = new QHBoxLayout;
        meta->addWidget(form::text(g.category, "chip"));
        meta->addStretch();
        meta->addWidget(form::text(g.duration, "muted"));
        cv->addLayout(meta);
        cv->addWidget(form::text(g.title, "cardTitle"));
        cv->addWidget(form::text(g.description, "muted"));
        auto* video = new QPushButton(" Watch the video");
        video->setIcon(icons::icon("play", app_.appearance->colour("primary")));
        video->setProperty("kind", "link");
        video->setCursor(Qt::PointingHandCursor);
        connect(video, &QPushButton::clicked, this,
                [url = g.videoUrl()] { QDesktopServices::openUrl(QUrl(url)); });
        cv->addWidget(video, 0, Qt::AlignLeft);
        cv->addWidget(form::text("What You'll Learn", "fieldLabel"));
        for (const QString& point : g.points.mid(0, 3))
            cv->addWidget(form::text("✓  " + point));
        if (g.points.size() > 3)
            cv->addWidget(
                form::text(QStringLiteral("+%1 more benefits...").arg(g.points.size() - 3), "muted"));
        auto* start = form::primary("Get Started");
        connect(start, &QPushButton::clicked, this,
                [this, target = g.opens] { app_.router->navigate(target); });
        cv->addWidget(start);
        cards_->addWidget(c, i / 2, i % 2);
        ++i;
    }
    empty_->setVisible(found.isEmpty());
}
