/*
 * Builds the employee screen once in the constructor, then lets each load of the list drive the
 * rest. The list asks for the current portfolio's employees and hands the reply to loaded(), which
 * works out the figures, words the guide card and applies the filters. A failed load goes to the
 * banner and marks the figures unavailable instead, and both paths end in markReady(). The search
 * box and the status menu meet in refilter(), which leaves the figures alone. Adding and editing
 * happen in separate dialogs, whose success signals make the list reload.
 */
#include "EmployeeListScreen.h"

#include "EmployeeAddSheet.h"
#include "EmployeeEditWizard.h"
#include "EmployeeRules.h"
#include "Money.h"
#include "nav/Router.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StatusBanners.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kTutorialUrl = "https://norvy.co.za/guides/manage-employees";

QList<RecordColumn> columns() {
    using employee_rules::fullName;
    // The position of an icon is the action number that the constructor's handler tests, so icons,
    // tips and handler must keep one order: 0 opens the details, 1 edits, 2 opens the
    // contributions tab.
    RecordColumn actions = RecordColumn::of("Actions", {}, 120).as(RecordColumn::Actions);
    actions.actions = {"user", "document", "plus"};
    actions.actionTips = {"View Details", "Edit Employee", "Assign Contributions"};
    return {
        RecordColumn::computed(
            "Employee",
            [](const QJsonObject& e) {
                // The separator belongs to the phone number, so an employee without one gets no
                // trailing dot.
                const QString phone = e.value("phone").toString();
                return employee_rules::initials(e) + "  " + fullName(e) +
                       (phone.isEmpty() ? "" : "  · " + phone);
            },
            0)
            .emphasised(),
        RecordColumn::of("Position", "position"),
        RecordColumn::of("Department", "department"),
        RecordColumn::of("Email", "email"),
        RecordColumn::computed(
            "Status",
            [](const QJsonObject& e) { return employee_rules::statusLabel(e.value("status").toString()); },
            100)
            .toned([](const QJsonObject& e) {
                return employee_rules::statusTone(e.value("status").toString());
            }),
        RecordColumn::computed(
            "Salary",
            [](const QJsonObject& e) {
                return Money::fromJsonOrZero(e.value("salary")).display() + " Monthly";
            },
            150),
        RecordColumn::computed("Hire Date", employee_rules::hireDate, 110),
        actions};
}
} // namespace

// The order matters here: refilter() reads search_, filter_ and list_, so its first call waits
// until all three exist, and the first load starts last, when the callbacks and figure cards are
// in place.
EmployeeListScreen::EmployeeListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("employeeListScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Employee Management"));
    titles->addWidget(form::line("Manage employee information and payroll"));
    top->addLayout(titles, 1);
    auto* types = new QPushButton("Payroll Types");
    auto* howTo = new QPushButton(" How-to Guide");
    howTo->setIcon(icons::icon("help", app_.appearance->colour("text")));
    auto* add = form::primary(" Add Employee");
    add->setObjectName("addEmployee");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    auto* buttonBox = new QWidget;
    auto* flow = new FlowLayout(buttonBox, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {types, howTo, add})
        flow->addWidget(b);
    v->addLayout(top);
    v->addWidget(buttonBox); // under the title, so the buttons wrap in a narrow window
    connect(types, &QPushButton::clicked, this, [this] { app_.router->navigate("/payroll/types"); });
    connect(add, &QPushButton::clicked, this, &EmployeeListScreen::openAdd);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    v->addWidget(buildGuide());
    // Connected only after buildGuide() has run, because guide_ is the context object of this
    // connection and does not exist before.
    connect(howTo, &QPushButton::clicked, guide_, [this] { guide_->show(); });

    auto* figures = new QGridLayout;
    figures->setSpacing(16);
    int column = 0;
    // Each name is also the key that loaded() and figure() use. loaded() looks cards up with
    // operator[], which would insert a null pointer for a name missing here, so a renamed card
    // must be renamed there too.
    for (const char* name : {"Total", "Salaries", "Average", "Active"}) {
        auto* card = new StatCard(name);
        figures_.insert(name, card);
        figures->addWidget(card, 0, column++);
    }
    v->addLayout(figures);

    auto* filters = new QHBoxLayout;
    search_ = form::input("Search employees...", "employeeSearch");
    filters->addWidget(search_, 1);
    filter_ = new QToolButton;
    filter_->setObjectName("statusFilter");
    filter_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(filter_);
    menu->addSection("Employee Status");
    for (const auto& [value, label] : employee_rules::statuses(true)) {
        QAction* a = menu->addAction(label);
        a->setCheckable(true);
        // The initial tick is set before toggled is connected. The other way round it would call
        // setStatusChecked() and so refilter() while list_ is still unset.
        a->setChecked(checked_.contains(value));
        a->setData(value);
        // The init capture copies the status into the lambda, which outlives this loop and its
        // bindings.
        connect(a, &QAction::toggled, this, [this, value = value](bool on) { setStatusChecked(value, on); });
    }
    filter_->setMenu(menu);
    filters->addWidget(filter_);
    v->addLayout(filters);
    connect(search_, &QLineEdit::textChanged, this, &EmployeeListScreen::refilter);

    list_ = new RecordListView(columns());
    list_->table()->setObjectName("employeeTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setLoadingText("Loading employees...");
    // The two numbers passed in are not used. The portfolio id is read at the moment of the
    // request, so a restart after a change of portfolio asks for the new one without setting the
    // source again.
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            employee_ops::getEmployees(*app_.service, app_.session->portfolioId(), ctx, std::move(done));
        },
        {"employees"}, 0);
    // Reads the search text and checked_ afresh for every row it tests, so the filter is installed
    // once and later changes need just a refilter().
    list_->setFilter(
        [this](const QJsonObject& e) { return employee_rules::matches(e, search_->text(), checked_); });
    list_->onLoaded([this](const Reply&) { loaded(); });
    // A failure also marks the screen ready, so whatever waits for that does not hang on a failed
    // load.
    list_->onFailed([this](const QString& error) {
        banners_->setError(error);
        for (StatCard* c : figures_)
            c->setUnavailable();
        markReady();
    });
    // The key is percent-encoded so that a slash, space or question mark in it cannot change the
    // route. The tail is added after encoding, because its own "?" must stay a query separator.
    const auto detail = [this](const QJsonObject& e, const QString& tail = {}) {
        app_.router->navigate("/payroll/employee/" + QUrl::toPercentEncoding(employee_rules::key(e)) + tail);
    };
    connect(list_, &RecordListView::activated, this, [detail](const QJsonObject& e) { detail(e); });
    connect(list_, &RecordListView::actionTriggered, this, [this, detail](int action, const QJsonObject& e) {
        if (action == 0) return detail(e);
        if (action == 1) return openEdit(e);
        detail(e, "?tab=employer_contributions");
    });
    v->addWidget(list_);
    v->addStretch();
    for (StatCard* c : figures_)
        c->setLoading();
    refilter();
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}

// Builds the card hidden and sets guide_ and the three widgets whose words depend on the data. It
// has to run before the first load finishes, since loaded() writes to all of them.
QWidget* EmployeeListScreen::buildGuide() {
    guide_ = form::card();
    guide_->setObjectName("employeeGuide");
    auto* v = new QVBoxLayout(guide_);
    v->setContentsMargins(24, 20, 24, 20);
    auto* head = new QHBoxLayout;
    head->addWidget(form::text("Getting Started Guide", "cardTitle"), 1);
    auto* close = new QPushButton("✕");
    close->setProperty("kind", "ghost");
    close->setToolTip("Close");
    connect(close, &QPushButton::clicked, guide_, &QWidget::hide);
    head->addWidget(close);
    v->addLayout(head);
    v->addWidget(form::text("Learn how to add and manage employees on Norvy", "muted"));
    auto* video = new QPushButton(" Watch the tutorial");
    video->setProperty("kind", "link");
    video->setIcon(icons::icon("play", app_.appearance->colour("primary")));
    connect(video, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(kTutorialUrl)); });
    v->addWidget(video, 0, Qt::AlignLeft);
    v->addWidget(form::text("Duration: 3:52 • Step-by-step tutorial", "muted"));
    v->addWidget(form::text("What You'll Learn", "fieldLabel"));
    for (const char* point :
         {"Add new employees with complete profile information",
          "Set salary, allowances, and deduction details", "Manage employee roles, departments, and statuses",
          "View and edit employee information easily"})
        v->addWidget(form::text(QStringLiteral("✓  %1").arg(point)));
    // Left without text here, because the wording depends on whether the portfolio has employees,
    // which loaded() finds out.
    guideHeading_ = form::text({}, "fieldLabel");
    guideLine_ = form::text({}, "muted");
    guideAdd_ = form::primary({});
    guideAdd_->setObjectName("guideAdd");
    connect(guideAdd_, &QPushButton::clicked, this, &EmployeeListScreen::openAdd);
    v->addWidget(guideHeading_);
    v->addWidget(guideLine_);
    v->addWidget(guideAdd_, 0, Qt::AlignLeft);
    guide_->hide();
    return guide_;
}

// Recomputes everything that depends on the employee data after each successful load. The average
// adds half the divisor before dividing: 5 cents over 2 employees gives (2 * 5 + 2) / (2 * 2) = 3
// cents, so 2.5 goes up, while 100 cents over 3 gives 203 / 6 = 33. An empty list takes a separate
// branch, as it would divide by zero.
void EmployeeListScreen::loaded() {
    const QJsonArray& all = list_->loaded();
    Money total;
    int active = 0;
    for (const QJsonValue& v : all) {
        // plus() can come back without a value. The running total then stays as it was and the
        // loop goes on with the next employee.
        total = total.plus(Money::fromJsonOrZero(v.toObject().value("salary"))).value_or(total);
        if (v.toObject().value("status").toString() == "active") ++active;
    }
    figures_["Total"]->setValue(QString::number(all.size()));
    figures_["Salaries"]->setValue(total.display());
    // The average rounded half-up to the cent; 0 with no employees.
    figures_["Average"]->setValue(
        all.isEmpty() ? Money().display()
                      : Money::fromCents((2 * total.cents() + all.size()) / (2 * all.size())).display());
    figures_["Active"]->setValue(QString::number(active));
    const bool none = all.isEmpty();
    guideHeading_->setText(none ? "Ready to get started?" : "Need help?");
    guideLine_->setText(
        none ? " Add your first employee and start managing your team today!"
             : " Watch this tutorial to learn how to efficiently manage your employee database.");
    guideAdd_->setText(none ? "Add Your First Employee" : "Add New Employee");
    // The card is only ever opened here, not closed, so a guide the user opened stays open after a
    // reload. With no employees it comes back on each load, even if it was closed before.
    if (none) guide_->show();
    refilter();
    markReady();
}

// Brings the button's count, the empty text and the visible rows in line with the current search
// and statuses. Anything that changes checked_ has to call it afterwards.
void EmployeeListScreen::refilter() {
    filter_->setText(QStringLiteral("Filter Status (%1)").arg(checked_.size()));
    // The starting state, a blank search with "active" ticked, does not count as narrowed, nor
    // does ticking more statuses beside it. Search text other than spaces, or unticking "active",
    // does, and then the empty text speaks of filters.
    const bool narrowed = !search_->text().trimmed().isEmpty() || !checked_.contains("active");
    list_->setEmptyText(narrowed ? "No employees match your filters."
                                 : "No employees found. Add your first employee to get started.");
    list_->refilter();
}

// Serves both the menu and callers in code. Removing the status before adding it keeps checked_
// free of duplicates however often the same state is set.
void EmployeeListScreen::setStatusChecked(const QString& status, bool checked) {
    checked_.removeAll(status);
    if (checked) checked_ << status;
    // Needed for callers other than the menu, whose tick must follow. setChecked() fires toggled
    // and re-enters this method once with the same arguments. By then the tick matches, so the
    // recursion ends there.
    for (QAction* a : filter_->menu()->actions())
        if (a->data().toString() == status && a->isChecked() != checked) a->setChecked(checked);
    refilter();
}

// An unknown name gives an empty string, because value() on the hash returns a null pointer for a
// missing key and does not insert one.
QString EmployeeListScreen::figure(const QString& name) const {
    return figures_.value(name) ? figures_.value(name)->value() : QString();
}

// The sheet is made on first use and then reused, so its signals are connected once. Connecting on
// every opening would repeat the banner and the reload for each earlier opening.
EmployeeAddSheet* EmployeeListScreen::openAdd() {
    if (!sheet_) {
        sheet_ = new EmployeeAddSheet(app_, this);
        connect(sheet_, &EmployeeAddSheet::succeeded, banners_, &StatusBanners::setSuccess);
        connect(sheet_, &EmployeeAddSheet::created, list_, &RecordListView::reload);
    }
    sheet_->open();
    return sheet_;
}

// Unlike the add sheet, a new wizard is made each time, because it takes the employee's values at
// construction. It deletes itself on closing, so no pointer to it is kept.
void EmployeeListScreen::openEdit(const QJsonObject& employee) {
    auto* wizard = new EmployeeEditWizard(app_, employee, this);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    connect(wizard, &EmployeeEditWizard::updated, this, [this] {
        banners_->setSuccess("Employee updated successfully");
        list_->reload();
    });
    wizard->open();
}
