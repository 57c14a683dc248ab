#include "Sidebar.h"

#include "ProjectNavigator.h"
#include "core/AssetTable.h"
#include "core/LocalStore.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
QPixmap productMark(int size) {
    QSvgRenderer svg(assets::find("/assets/logo.svg").value_or(assets::Asset{}).bytes);
    QPixmap pm(QSize(size, size) * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p);
    p.end();
    pm.setDevicePixelRatio(2);
    return pm;
}

void setActive(QWidget* w, bool active) {
    w->setProperty("active", active);
    w->style()->unpolish(w);
    w->style()->polish(w);
}

QFrame* divider() {
    auto* f = new QFrame;
    f->setObjectName("navDivider");
    f->setFrameShape(QFrame::NoFrame);
    f->setFixedHeight(1);
    return f;
}
} // namespace

QString initialsOf(const QJsonObject& user) {
    const QString first = user.value("first_name").toString().trimmed(),
                  last = user.value("last_name").toString().trimmed();
    if (first.isEmpty() && last.isEmpty()) return "UN";
    return (first.left(1) + last.left(1)).toUpper();
}

Sidebar::Sidebar(AppContext& app, bool panel, QWidget* parent) : QWidget(parent), app_(app), panel_(panel) {
    setObjectName("sidebar");
    setAttribute(Qt::WA_StyledBackground);
    // Expanded unless a stored value says otherwise: only "open" means expanded.
    const bool expanded =
        !app_.store->contains("sidebar-state") || app_.store->value("sidebar-state") == "open";
    state_ = std::make_unique<navigation::SidebarState>(app_.router->current().path, expanded);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    connect(app_.router, &Router::locationChanged, this, [this](const Location& l) {
        state_->locationChanged(l.path);
        rebuild();
    });
    connect(app_.appearance, &Appearance::layoutModeChanged, this, &Sidebar::rebuild);
    connect(app_.appearance, &Appearance::changed, this, &Sidebar::rebuild);
    connect(app_.session, &AuthSession::changed, this, &Sidebar::rebuild);
    rebuild();
}

void Sidebar::setExpanded(bool expanded) {
    collapsedForRoom_ = false; // the user's own choice
    state_->setExpanded(expanded);
    if (!panel_) app_.store->setValue("sidebar-state", expanded ? "open" : "collapsed");
    rebuild();
    emit expandedChanged(expanded);
}

void Sidebar::setCramped(bool cramped) {
    if (panel_) return;
    if (cramped && state_->expanded()) {
        collapsedForRoom_ = true;
        state_->setExpanded(false);
    } else if (!cramped && collapsedForRoom_) {
        collapsedForRoom_ = false;
        state_->setExpanded(!app_.store->contains("sidebar-state") ||
                            app_.store->value("sidebar-state") == "open");
    } else {
        return;
    }
    rebuild();
    emit expandedChanged(state_->expanded());
}

void Sidebar::clickGroup(const QString& id) {
    const bool wasExpanded = state_->expanded();
    state_->toggle(id);
    if (!wasExpanded)
        setExpanded(true);
    else
        rebuild();
}

QStringList Sidebar::entryTitles() const {
    QStringList titles;
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property("entryTitle").isValid()) titles << b->property("entryTitle").toString();
    return titles;
}

QWidget* Sidebar::top() {
    const bool expanded = state_->expanded() || panel_;
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(expanded ? 16 : 12, 16, 12, 8);
    if (expanded) {
        auto* mark = new QLabel;
        mark->setPixmap(productMark(30));
        auto* word = new QLabel("Norvy");
        word->setObjectName("wordmark");
        row->addWidget(mark);
        row->addWidget(word);
        row->addStretch();
        if (!panel_) {
            auto* collapse = new QPushButton;
            collapse->setObjectName("collapseSidebar");
            collapse->setProperty("kind", "ghost");
            collapse->setIcon(icons::icon("chevron-left", app_.appearance->colour("muted")));
            collapse->setToolTip("Collapse sidebar");
            collapse->setAccessibleName("Collapse sidebar");
            connect(collapse, &QPushButton::clicked, this, [this] { setExpanded(false); });
            row->addWidget(collapse);
        }
    } else {
        auto* expand = new QPushButton;
        expand->setObjectName("expandSidebar");
        expand->setProperty("kind", "ghost");
        expand->setIcon(QIcon(productMark(34)));
        expand->setIconSize(QSize(34, 34));
        expand->setToolTip("Expand sidebar");
        expand->setAccessibleName("Expand sidebar");
        connect(expand, &QPushButton::clicked, this, [this] { setExpanded(true); });
        row->addWidget(expand, 0, Qt::AlignHCenter);
    }
    return box;
}

QWidget* Sidebar::userBlock() {
    const QJsonObject user = app_.session->user();
    const bool expanded = state_->expanded() || panel_;
    auto* button = new QPushButton;
    button->setObjectName("userBlock");
    button->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(8, 6, 8, 6);
    auto* avatar = new QLabel(initialsOf(user));
    avatar->setObjectName("avatar");
    avatar->setFixedSize(32, 32);
    avatar->setAlignment(Qt::AlignCenter);
    row->addWidget(avatar);
    if (expanded) {
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new QLabel(app_.session->getUserDisplayName());
        name->setObjectName("fieldLabel");
        auto* email = new QLabel(user.value("email").toString());
        email->setObjectName("muted");
        texts->addWidget(name);
        texts->addWidget(email);
        row->addLayout(texts, 1);
        button->setMinimumHeight(52);
    } else {
        button->setToolTip(app_.session->getUserDisplayName());
    }
    auto* menu = new QMenu(button);
    menu->addSection("My Account");
    menu->addAction("Profile Settings", this, [this] { app_.router->navigate("/profile"); });
    menu->addAction("Preferences", this, [this] { app_.router->navigate("/settings/profile#preferences"); });
    menu->addSeparator();
    menu->addAction("Sign Out", this, [this] { app_.session->logout(); });
    connect(button, &QPushButton::clicked, this,
            [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, -menu->sizeHint().height()))); });
    return button;
}

void Sidebar::rebuild() {
    if (projects_) projects_->setParent(nullptr); // kept: it reads its projects only when it must
    if (content_) { // out of the layout at once; deleted when control returns to the event loop
        layout_->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    const bool expanded = state_->expanded() || panel_;
    if (panel_) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        setFixedWidth(expanded ? kExpandedWidth : kCollapsedWidth);
    }
    content_ = new QWidget;
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(top());

    const QString mode = app_.appearance->layoutMode();
    if (expanded) {
        auto* modeBox = new QWidget;
        auto* ml = new QVBoxLayout(modeBox);
        ml->setContentsMargins(12, 4, 12, 8);
        ml->setSpacing(4);
        auto* label = new QLabel("Mode");
        label->setObjectName("navHeading");
        auto* choice = new QComboBox;
        choice->setObjectName("layoutMode");
        choice->setToolTip("Select layout");
        choice->setAccessibleName("Select layout");
        choice->addItem("Default", "default");
        choice->addItem("Productivity", "work");
        choice->addItem("Payroll", "payroll");
        choice->setCurrentIndex(choice->findData(mode));
        connect(choice, &QComboBox::activated, this,
                [this, choice] { app_.appearance->setLayoutMode(choice->currentData().toString()); });
        ml->addWidget(label);
        ml->addWidget(choice);
        v->addWidget(modeBox);
    }

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(10, 4, 10, 10);
    entries->setSpacing(2);
    const QString path = app_.router->current().path;
    const QString globalRole = app_.session->user().value("global_role").toString();
    const bool showAdmin = globalRole == "admin" || globalRole == "owner";
    int block = -1;
    QString heading;
    const QColor muted = app_.appearance->colour("sidebarText"), primary = app_.appearance->colour("primary");
    for (const navigation::Entry& e : navigation::entries(mode, path, showAdmin)) {
        if (block != -1 && e.block != block && e.heading.isEmpty()) entries->addWidget(divider());
        if (!e.heading.isEmpty() && e.heading != heading && expanded) {
            auto* h = new QLabel(e.heading);
            h->setObjectName("navHeading");
            entries->addWidget(h);
        }
        block = e.block;
        heading = e.heading;
        const bool active = e.active && e.active(path);
        auto* button = new QPushButton;
        button->setProperty("entryTitle", e.title);
        button->setObjectName("nav-" + e.id);
        button->setCursor(Qt::PointingHandCursor);
        button->setIcon(icons::icon(e.icon, active ? primary : muted));
        button->setIconSize(QSize(20, 20));
        if (expanded) {
            button->setProperty("nav", "entry");
            button->setText("  " + form::menuText(e.title)); // an "&" in a title shows as itself
        } else {
            button->setProperty("nav", "icon");
            button->setToolTip(e.title);
        }
        setActive(button, active);
        if (e.isGroup()) {
            connect(button, &QPushButton::clicked, this, [this, id = e.id] { clickGroup(id); });
        } else {
            connect(button, &QPushButton::clicked, this,
                    [this, target = e.target] { app_.router->navigate(target); });
        }
        if (expanded && e.isGroup()) {
            auto* row = new QWidget;
            auto* rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->addWidget(button, 1);
            auto* chevron = new QLabel;
            chevron->setPixmap(
                icons::pixmap(state_->isOpen(e.id) ? "chevron-down" : "chevron-right", muted, 14));
            chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
            rl->addWidget(chevron);
            rl->addSpacing(8);
            entries->addWidget(row);
        } else if (!expanded) {
            auto* cell = new QWidget;
            auto* cl = new QVBoxLayout(cell);
            cl->setContentsMargins(0, 0, 0, 0);
            cl->setSpacing(0);
            cl->addWidget(button, 0, Qt::AlignHCenter);
            auto* tiny = new QLabel(e.title.section(' ', 0, 0));
            tiny->setObjectName("navTinyLabel");
            tiny->setAlignment(Qt::AlignCenter);
            cl->addWidget(tiny);
            entries->addWidget(cell);
        } else {
            entries->addWidget(button);
        }
        if (expanded && e.isGroup() && state_->isOpen(e.id)) {
            QString subHeading;
            for (const navigation::Item& item : e.items) {
                if (item.heading != subHeading && !item.heading.isEmpty()) {
                    auto* h = new QLabel(item.heading);
                    h->setObjectName("navHeading");
                    h->setContentsMargins(28, 0, 0, 0);
                    entries->addWidget(h);
                }
                subHeading = item.heading;
                auto* sub = new QPushButton(form::menuText(item.title));
                sub->setProperty("nav", "sub");
                sub->setProperty("entryTitle", e.title + " › " + item.title);
                sub->setCursor(Qt::PointingHandCursor);
                setActive(sub, item.active(path));
                connect(sub, &QPushButton::clicked, this,
                        [this, target = item.target] { app_.router->navigate(target); });
                entries->addWidget(sub);
            }
        }
    }
    if (mode == "work" && expanded) {
        if (!projects_) projects_ = new ProjectNavigator(app_); // reads the projects as it is made
        entries->addWidget(projects_);
        projects_->refresh();
    } else {
        delete projects_;
        projects_ = nullptr;
    }
    entries->addStretch();
    scroll->setWidget(list);
    v->addWidget(scroll, 1);
    auto* bottom = new QWidget;
    auto* bl = new QVBoxLayout(bottom);
    bl->setContentsMargins(10, 8, 10, 12);
    bl->addWidget(userBlock());
    v->addWidget(bottom);
    layout_->addWidget(content_);
}
