#include "AuthFrame.h"

#include "app/AssetTable.h"
#include "ui/StatusBanners.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
// Paints the sign-in artwork to fill its area, under the panel's texts.
class Artwork : public QWidget {
public:
    Artwork() : renderer_(assets::find("/assets/sign-in-artwork.svg").value_or(assets::Asset{}).bytes) {
        setObjectName("authArtwork");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Fills the panel, keeping the top-right corner where the chart sits.
        const QSizeF art = renderer_.defaultSize();
        const qreal scale = std::max(width() / art.width(), height() / art.height());
        const QSizeF drawn = art * scale;
        renderer_.render(&p, QRectF(width() - drawn.width(), 0, drawn.width(), drawn.height()));
    }

private:
    QSvgRenderer renderer_;
};

QLabel* panelLabel(const QString& text, const QString& name) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

QWidget* logo() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* mark = new QLabel;
    QSvgRenderer svg(assets::find("/assets/logo.svg").value_or(assets::Asset{}).bytes);
    QPixmap pixmap(72, 72);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    svg.render(&p);
    p.end();
    pixmap.setDevicePixelRatio(2);
    mark->setPixmap(pixmap);
    auto* word = new QLabel("Norvy");
    word->setObjectName("wordmark");
    row->addWidget(mark);
    row->addWidget(word);
    row->addStretch();
    return box;
}
} // namespace

AuthPanel AuthFrame::platformPanel() {
    return AuthPanel{
        "Platform Features",
        "Your AI-Powered All in one business platform",
        "Everything you need to manage portfolios, projects, clients, billing, and payroll in one place.",
        {"Portfolio Management", "Project Oversight", "CRM & Client Management", "Invoice & Billing",
         "Bookkeeping & Finance", "Payroll Management", "Quotations & Proposals", "HR & Compliance",
         "Reporting and Analytics", "Online Payment Gateways"},
        {},
        true};
}

AuthFrame::AuthFrame(const AuthPanel& panel, QWidget* parent) : QWidget(parent) {
    setObjectName("authFrame");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* side = new QWidget;
    side->setObjectName("authFormSide");
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(32, 32, 32, 32);
    sideLayout->addStretch(1);
    auto* card = new QFrame;
    card->setObjectName("card");
    card->setFixedWidth(440); // a fixed width keeps wrapped lines at their true height
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(36, 32, 36, 32);
    cardLayout->setSpacing(16);
    cardLayout->addWidget(logo());
    banners_ = new StatusBanners;
    form_ = new QVBoxLayout;
    form_->setSpacing(14);
    cardLayout->addLayout(form_);
    cardLayout->addWidget(banners_);
    sideLayout->addWidget(card, 0, Qt::AlignHCenter);
    sideLayout->addStretch(1);
    scroll->setWidget(side);
    row->addWidget(scroll, 1);

    artwork_ = new Artwork;
    auto* texts = new QVBoxLayout(artwork_);
    texts->setContentsMargins(48, 48, 48, 36);
    texts->setSpacing(14);
    texts->addStretch(1);
    texts->addWidget(panelLabel(panel.eyebrow, "panelEyebrow"));
    texts->addWidget(panelLabel(panel.title, "panelTitle"));
    texts->addWidget(panelLabel(panel.text, "panelText"));
    if (!panel.features.isEmpty()) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(18);
        grid->setVerticalSpacing(8);
        for (int i = 0; i < panel.features.size(); ++i)
            grid->addWidget(panelLabel("✓  " + panel.features[i], "panelFeature"), i / 2, i % 2);
        texts->addLayout(grid);
    }
    for (const auto& [heading, line] : panel.points) {
        texts->addWidget(panelLabel(heading, "panelPointTitle"));
        texts->addWidget(panelLabel(line, "panelText"));
    }
    if (panel.marks) {
        auto* marks = new QHBoxLayout;
        for (const char* m : {"Secure", "Reliable", "Built for SA businesses"})
            marks->addWidget(panelLabel(m, "panelMark"));
        marks->addStretch();
        texts->addLayout(marks);
    }
    texts->addStretch(1);
    texts->addWidget(panelLabel(QStringLiteral("Norvy %1. A Daltrex Brand").arg(QDate::currentDate().year()),
                                "panelFooter"));
    row->addWidget(artwork_, 1);
}

void AuthFrame::resizeEvent(QResizeEvent* event) {
    artwork_->setVisible(width() >= 900);
    QWidget::resizeEvent(event);
}
