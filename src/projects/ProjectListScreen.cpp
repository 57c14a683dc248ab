/*
 * Shows a portfolio's projects as a table with tabs, summary cards and a menu for each row. One
 * request brings the projects; switching tabs only filters the rows already loaded, and the cards,
 * tab captions and subtitle are counted from those same rows. A saved or cancelled project and a
 * change of portfolio all lead to reload(), which sets the cards to loading and restarts the list.
 * The list then calls back with success, which fills the figures, or with failure, which marks
 * them unavailable.
 */
#include "ProjectListScreen.h"

#include "ProjectCancelDialog.h"
#include "ProjectDialog.h"
#include "ProjectRules.h"
#include "nav/Router.h"
#include "service/ProjectOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StatusBanners.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Status text and tone both come from effectiveStatus(), which showCounts() also uses for the
// completed total, so a row and the subtitle judge a project alike.
QList<RecordColumn> columns() {
    using project_rules::isOverdue;
    return {
        RecordColumn::computed("Project",
                               [](const QJsonObject& p) {
                                   // A project without a client shows its bare name, with no
                                   // separator left hanging.
                                   const QString client = p.value("client_name").toString();
                                   return p.value("name").toString() +
                                          (client.isEmpty() ? "" : "  ·  " + client);
                               })
            .emphasised(),
        RecordColumn::computed(
            "Status",
            [](const QJsonObject& p) { return project_rules::badgeText(project_rules::effectiveStatus(p)); },
            110)
            .toned([](const QJsonObject& p) {
                return project_rules::statusTone(project_rules::effectiveStatus(p));
            }),
        RecordColumn::computed(
            "Priority",
            [](const QJsonObject& p) {
                // A missing priority reads as medium, the same default that the project dialog
                // selects.
                return project_rules::priorityLabel(p.value("priority").toString("medium"));
            },
            90)
            .toned([](const QJsonObject& p) {
                return project_rules::priorityTone(p.value("priority").toString("medium"));
            }),
        RecordColumn::computed(
            "Progress",
            [](const QJsonObject& p) {
                return QStringLiteral("%1%").arg(p.value("progress_percentage").toInt());
            },
            96),
        RecordColumn::computed(
            "Timeline",
            [](const QJsonObject& p) {
                // Runs from the start to the deadline; end_date plays no part here.
                return project_rules::monthFirst(p.value("start_date").toString()) + " → " +
                       project_rules::monthFirst(p.value("deadline").toString()) +
                       (isOverdue(p) ? "  (overdue)" : "");
            },
            250),
        RecordColumn::computed(
            "Tasks",
            [](const QJsonObject& p) {
                const int total = p.value("total_tasks").toInt();
                // Three of eight tasks done gives "3/8 Tasks"; a project without tasks gets a dash
                // instead of "0/0".
                return total == 0
                           ? QStringLiteral("—")
                           : QStringLiteral("%1/%2 Tasks").arg(p.value("completed_tasks").toInt()).arg(total);
            },
            90),
        [] {
            // Built in a lambda called on the spot, because actions and actionTips are assigned to
            // a named object and the list needs a finished column.
            RecordColumn a = RecordColumn::of("Actions", {}, 80).as(RecordColumn::Actions);
            a.actions = {"menu"};
            a.actionTips = {"Actions"};
            return a;
        }()};
}
} // namespace

ProjectListScreen::ProjectListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("projectListScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Projects"));
    subtitle_ = form::line({});
    subtitle_->setObjectName("projectSubtitle");
    titles->addWidget(subtitle_);
    top->addLayout(titles, 1);
    auto* add = form::primary(" New Project");
    add->setObjectName("newProject");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add, &QPushButton::clicked, this, &ProjectListScreen::openCreate);
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* cards = new QGridLayout;
    cards->setSpacing(16);
    int column = 0;
    // These names are also the keys of cards_. showCounts() looks them up and uses the pointer
    // unchecked, so a renamed card must be renamed there too.
    for (const char* name : {"Active", "Completed", "Overdue"}) {
        auto* card = new StatCard(name);
        cards_.insert(name, card);
        cards->addWidget(card, 0, column++);
    }
    v->addLayout(cards);

    v->addWidget(form::text("All Projects", "cardTitle"));
    tabs_ = new QTabBar;
    tabs_->setObjectName("projectTabs");
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    // Tabs are added in the order of project_rules::tabs(), and the rest of the class relies on
    // both sharing one index.
    for (const auto& [value, label] : project_rules::tabs())
        tabs_->addTab(label);
    // Connected after the tabs are added: QTabBar emits currentChanged for the first tab, and
    // selectTab() would then use list_ before it is created.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < project_rules::tabs().size()) selectTab(project_rules::tabs()[index].first);
    });
    v->addWidget(tabs_);

    list_ = new RecordListView(columns());
    list_->table()->setObjectName("projectTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    // The two numbers are ignored because the request takes no paging. The portfolio id is read on
    // each call, so a reload after a switch fetches the new portfolio.
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            project_ops::getProjects(*app_.service, app_.session->portfolioId(), ctx, std::move(done));
        },
        {"projects"}, 0);
    // Reads tab_ whenever it runs, so changing the tab takes a new tab_ followed by refilter().
    list_->setFilter([this](const QJsonObject& p) { return project_rules::inTab(p, tab_); });
    list_->onLoaded([this](const Reply&) {
        // Copied first, since showCounts() works on projects_.
        projects_ = list_->loaded();
        showCounts();
        markReady();
    });
    // Drops the earlier projects and blanks the cards, so figures from the last good load do not
    // stand beside the error. The screen still becomes ready, as a failed load is a finished one.
    list_->onFailed([this](const QString& error) {
        projects_ = {};
        banners_->setError(error);
        subtitle_->clear();
        for (StatCard* c : std::as_const(cards_))
            c->setUnavailable();
        markReady();
    });
    connect(list_, &RecordListView::actionRequested, this, &ProjectListScreen::openCreate);
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& p) {
        app_.router->navigate(QStringLiteral("/project/%1").arg(p.value("id").toInteger()));
    });
    // The first argument is ignored because the table has a single action, "menu"; a second one
    // would have to be told apart here.
    connect(list_, &RecordListView::actionTriggered, this, [this](int, const QJsonObject& p) { rowMenu(p); });
    v->addWidget(list_);
    v->addStretch();
    // Comes after list_ exists and before the first load, so the filter has a tab when the rows
    // arrive.
    selectTab("active");
    connect(app_.session, &AuthSession::portfolioChanged, this, &ProjectListScreen::reload);
    reload();
    // An address with new=1 opens the create dialog straight away; openCreate() takes the
    // parameter off again on closing.
    if (args.location.queryValue("new") == "1") openCreate();
}

void ProjectListScreen::reload() {
    for (StatCard* c : std::as_const(cards_))
        c->setLoading();
    list_->restart();
}

// When called from code, setCurrentIndex() emits currentChanged and enters this method once more
// with the same tab. The index no longer changes then, so it stops there. tab_ is set first
// because refilter() depends on it.
void ProjectListScreen::selectTab(const QString& tab) {
    tab_ = tab;
    for (int i = 0; i < project_rules::tabs().size(); ++i)
        if (project_rules::tabs()[i].first == tab) tabs_->setCurrentIndex(i);
    list_->setEmptyText(QStringLiteral("No %1 projects").arg(tab),
                        "Get started by creating your first project", "Create Project");
    list_->refilter();
}

void ProjectListScreen::showCounts() {
    int completed = 0;
    QHash<QString, int> counts;
    // Each project is tested against every tab, so one that fits two tabs counts in both and the
    // captions need not add up to the total.
    for (const QJsonValue& v : std::as_const(projects_)) {
        const QJsonObject p = v.toObject();
        completed += project_rules::effectiveStatus(p) == "completed";
        for (const auto& [value, label] : project_rules::tabs())
            if (project_rules::inTab(p, value)) ++counts[value];
    }
    subtitle_->setText(project_rules::subtitle(int(projects_.size()), completed));
    // value() gives 0 for a tab that no project matched, so an empty portfolio shows zeros.
    cards_.value("Active")->setValue(QString::number(counts.value("active")));
    cards_.value("Completed")->setValue(QString::number(counts.value("completed")));
    cards_.value("Overdue")->setValue(QString::number(counts.value("overdue")));
    for (int i = 0; i < project_rules::tabs().size(); ++i) {
        const auto& [value, label] = project_rules::tabs()[i];
        tabs_->setTabText(i, QStringLiteral("%1 (%2)").arg(label).arg(counts.value(value)));
    }
}

QString ProjectListScreen::subtitle() const {
    return subtitle_->text();
}
// Takes the tab's key, such as "active", and returns the caption with its count; an unknown key
// gives an empty string.
QString ProjectListScreen::tabText(const QString& tab) const {
    for (int i = 0; i < project_rules::tabs().size(); ++i)
        if (project_rules::tabs()[i].first == tab) return tabs_->tabText(i);
    return {};
}
// An unknown card name gives an empty string instead of following a null pointer.
QString ProjectListScreen::figure(const QString& card) const {
    return cards_.value(card) ? cards_.value(card)->value() : QString();
}

// open() returns at once, and the dialog deletes itself on closing, so the returned pointer is
// good only until then.
ProjectDialog* ProjectListScreen::openCreate() {
    auto* dialog = new ProjectDialog(app_, {}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ProjectDialog::saved, this, &ProjectListScreen::reload);
    connect(dialog, &QDialog::finished, this, [this] {
        // Closing the dialog takes "new" off the address without a history entry.
        Location here = Location::parse(app_.router->current().toString());
        // A dialog opened with the button has no such parameter, and the address is left as it is.
        if (here.query.hasQueryItem("new")) {
            here.query.removeAllQueryItems("new");
            app_.router->replace(here.toString());
        }
    });
    dialog->open();
    return dialog;
}

ProjectDialog* ProjectListScreen::openEdit(const QJsonObject& project) {
    auto* dialog = new ProjectDialog(app_, project, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ProjectDialog::saved, this, &ProjectListScreen::reload);
    dialog->open();
    return dialog;
}

void ProjectListScreen::openReport(const QJsonObject& project) {
    // isNull() is false for an absent key, hence the second test. Either way the report is refused
    // with a message and no navigation takes place.
    if (project.value("client_id").isNull() || project.value("client_id").isUndefined())
        return banners_->setError("This project has no client assigned");
    app_.router->navigate(QStringLiteral("/project-report/%1").arg(project.value("id").toInteger()));
}

void ProjectListScreen::askCancel(const QJsonObject& project) {
    auto* dialog = new ProjectCancelDialog(app_, project, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The list is reloaded instead of patched, so the row, the counts and the cards all follow
    // from the new reply.
    connect(dialog, &ProjectCancelDialog::cancelled, this, [this] {
        banners_->setSuccess("Project cancelled successfully");
        reload();
    });
    dialog->open();
}

// exec() blocks until the menu closes, so the menu can live on the stack. The actions capture the
// project by value and do not depend on the row still being in the table.
void ProjectListScreen::rowMenu(const QJsonObject& project) {
    QMenu menu(this);
    menu.addAction("View Details", this, [this, project] {
        app_.router->navigate(QStringLiteral("/project/%1").arg(project.value("id").toInteger()));
    });
    menu.addAction("Edit Project", this, [this, project] { openEdit(project); });
    menu.addAction("View Client Report", this, [this, project] { openReport(project); });
    menu.addAction("Cancel Project", this, [this, project] { askCancel(project); });
    menu.exec(QCursor::pos());
}
