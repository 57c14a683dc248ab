#include "ProjectNavigator.h"

#include "nav/Router.h"
#include "service/ProjectOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString statusOf(const QJsonObject& p) {
    const QString s = p.value("status").toString().trimmed().toLower();
    return s.isEmpty() ? QStringLiteral("active") : s;
}
} // namespace

bool ProjectNavigator::shows(const QJsonObject& project, const QString& filter) {
    return filter == "all" || statusOf(project) == filter;
}

QString ProjectNavigator::detailOf(const QJsonObject& p) {
    const QString client = p.value("client_name").toString();
    const int progress = std::clamp(p.value("progress_percentage").toInt(), 0, 100);
    return (client.isEmpty() ? statusOf(p).replace('_', ' ') : client) + " • " + QString::number(progress) +
           "% complete";
}

ProjectNavigator::ProjectNavigator(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName("projectNavigator");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 8, 0, 0);
    v->setSpacing(4);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel("Projects");
    title->setObjectName("navHeading");
    count_ = new QLabel;
    count_->setObjectName("projectCount");
    auto* add = new QPushButton("Project");
    add->setProperty("kind", "ghost");
    connect(add, &QPushButton::clicked, this, [this] { app_.router->navigate("/projects?new=1"); });
    head->addWidget(title);
    head->addWidget(count_);
    head->addStretch();
    head->addWidget(add);
    v->addLayout(head);
    auto* filters = new QHBoxLayout;
    filters->setSpacing(2);
    for (const auto& [label, value] : QList<QPair<QString, QString>>{
             {"Active", "active"}, {"All", "all"}, {"On Hold", "on_hold"}, {"Done", "completed"}}) {
        auto* b = new QPushButton(label);
        b->setObjectName("projectFilter-" + value);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setChecked(value == filter_);
        b->setProperty("nav", "sub");
        connect(b, &QPushButton::clicked, this, [this, value = value] { setFilter(value); });
        filters->addWidget(b);
    }
    v->addLayout(filters);
    list_ = new QWidget;
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(2);
    v->addWidget(list_);
    connect(app_.session, &AuthSession::portfolioChanged, this, &ProjectNavigator::load);
    load();
}

void ProjectNavigator::setFilter(const QString& filter) {
    filter_ = filter;
    refresh();
}

void ProjectNavigator::load() {
    const int asked = ++asked_;
    loading_ = true;
    refresh();
    project_ops::getProjects(*app_.service, app_.session->portfolioId(), this, [this, asked](const Reply& r) {
        if (asked != asked_) return;
        loading_ = false;
        projects_ = r ? r.list({"projects"}) : QJsonArray(); // a failed read leaves the list empty
        refresh();
    });
}

QStringList ProjectNavigator::shownNames() const {
    QStringList out;
    for (QPushButton* b : list_->findChildren<QPushButton*>())
        out << b->property("projectName").toString();
    return out;
}

void ProjectNavigator::refresh() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (loading_) {
        rows_->addWidget(new QLabel("Loading projects..."));
        count_->clear();
        return;
    }
    const Location here = app_.router->current();
    const QString selected = here.path == "/tasks" ? here.queryValue("project") : QString();
    int shown = 0;
    for (const QJsonValue& v : projects_) {
        const QJsonObject p = v.toObject();
        if (!shows(p, filter_)) continue;
        ++shown;
        const QString id = QString::number(p.value("id").toInteger());
        const QString name =
            p.value("name").toString().isEmpty() ? "Project " + id : p.value("name").toString();
        const QString status = statusOf(p);
        const QString dot = status == "completed" ? "#16a34a" : status == "on_hold" ? "#d97706" : "#2563eb";
        auto* b = new QPushButton(QStringLiteral("%1\n%2").arg(name, detailOf(p)));
        QPixmap mark(10, 10); // completed, on hold and the rest told apart at a glance
        mark.fill(Qt::transparent);
        QPainter paint(&mark);
        paint.setRenderHint(QPainter::Antialiasing);
        paint.setPen(Qt::NoPen);
        paint.setBrush(QColor(dot));
        paint.drawEllipse(mark.rect());
        paint.end();
        b->setIcon(QIcon(mark));
        b->setProperty("nav", "sub");
        b->setProperty("projectName", name);
        b->setStyleSheet("text-align: left; color: palette(text);");
        b->setToolTip(name);
        b->setCheckable(true);
        b->setChecked(id == selected);
        b->setAccessibleDescription(status);
        connect(b, &QPushButton::clicked, this,
                [this, id] { app_.router->navigate("/tasks?project=" + id); });
        rows_->addWidget(b);
    }
    count_->setText(QString::number(shown));
    if (shown == 0) rows_->addWidget(new QLabel("No projects in this view."));
}
