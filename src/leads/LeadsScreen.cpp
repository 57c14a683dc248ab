/*
 * Shows a portfolio's leads as a board or a list, with four summary figures, a search box and
 * filters. Nearly everything leads to reload(): a filter change, a new portfolio, a retry, or a
 * dialog reporting a change. It reads the leads with the current filters, hands the same records
 * to both views and starts a separate read for the figures. The stacked widget shows one page at a
 * time: board, list, or a state page for errors. Replies to older lead reads are dropped by
 * comparing a running number.
 */
#include "LeadsScreen.h"

#include "LeadBoard.h"
#include "LeadChoices.h"
#include "LeadDetailDialog.h"
#include "LeadDialog.h"
#include "LeadImportDialog.h"
#include "service/LeadOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/Notices.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Trimming removes the space left over when one of the two names is missing.
QString fullName(const QJsonObject& l) {
    return (l.value("first_name").toString() + ' ' + l.value("last_name").toString()).trimmed();
}

// The list's columns, each computing its text from the lead record. Where a tone is set, it is
// worked out from the record too, not from the displayed text.
QList<RecordColumn> columns() {
    using lead_choices::labelOf;
    return {
        RecordColumn::computed("Name", fullName, 170).emphasised(),
        RecordColumn::computed(
            "Grade", [](const QJsonObject& l) { return l.value("quality_grade").toString(); }, 70)
            .toned([](const QJsonObject& l) {
                return lead_choices::gradeTone(l.value("quality_grade").toString());
            }),
        RecordColumn::computed(
            "Status",
            [](const QJsonObject& l) { return lead_choices::stageLabel(l.value("status").toString()); }, 110)
            .toned([](const QJsonObject&) { return QStringLiteral("info"); }),
        RecordColumn::computed(
            "Score",
            [](const QJsonObject& l) {
                return QStringLiteral("Score: %1").arg(l.value("lead_score").toInt());
            },
            90)
            .toned(
                [](const QJsonObject& l) { return lead_choices::scoreTone(l.value("lead_score").toInt()); }),
        RecordColumn::computed(
            "Company",
            [](const QJsonObject& l) {
                // Company and job title share a cell. Empty parts are removed before joining, so a
                // lead with only a job title shows "CEO" and no separator.
                QStringList parts{l.value("company").toString(), l.value("job_title").toString()};
                parts.removeAll(QString());
                return parts.join(" · ");
            }),
        RecordColumn::computed(
            "Contact",
            [](const QJsonObject& l) {
                QStringList parts{l.value("email").toString(), l.value("phone").toString()};
                parts.removeAll(QString());
                return parts.join(" · ");
            }),
        RecordColumn::computed("Budget and timeline",
                               [](const QJsonObject& l) {
                                   // The budget is looked up in its list of choices, while the
                                   // timeline is only respaced, so "this_quarter" reads "this
                                   // quarter".
                                   QStringList parts{labelOf(lead_choices::budgetRanges(),
                                                             l.value("budget_range").toString()),
                                                     lead_choices::spaced(l.value("timeline").toString())};
                                   parts.removeAll(QString());
                                   return parts.join(" · ");
                               }),
        RecordColumn::computed(
            "Activity",
            [](const QJsonObject& l) {
                QStringList parts{"Source: " + l.value("lead_source").toString()};
                // Tests for the key and not the number, so a lead with a count of 0 says so and a
                // lead without the field says nothing.
                if (l.contains("engagement_count"))
                    parts << QStringLiteral("Engagements: %1").arg(l.value("engagement_count").toInt());
                if (const QString a = l.value("assigned_to_name").toString(); !a.isEmpty())
                    parts << "Assigned: " + a;
                return parts.join(" · ");
            }),
    };
}
} // namespace

// Lays out the page from top to bottom and ends with the first read. The order matters at the end:
// reload() uses the filter widgets, the cards, both views and the state page, so they must all
// exist by then.
LeadsScreen::LeadsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("leadsScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Lead Acquisition"));
    titles->addWidget(form::line("Capture, score, and convert leads into clients"));
    top->addLayout(titles, 1);
    auto* import = new QPushButton(" Import Leads");
    import->setObjectName("importLeads");
    import->setIcon(icons::icon("document", app_.appearance->colour("text")));
    connect(import, &QPushButton::clicked, this, &LeadsScreen::openImport);
    auto* add = form::primary(" New Lead");
    add->setObjectName("newLead");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add, &QPushButton::clicked, this, &LeadsScreen::openCreate);
    top->addWidget(import, 0, Qt::AlignTop);
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* cards = new QGridLayout;
    cards->setSpacing(16);
    int column = 0;
    // The names are also the keys of figures_. loadFigures() looks the cards up by these exact
    // texts and value() gives a null pointer for an unknown key, so a name changed here must
    // change there as well.
    for (const char* name : {"Total Leads", "Conversions", "Conversion Rate", "Avg Lead Score"}) {
        auto* card = new StatCard(name);
        figures_.insert(name, card);
        cards->addWidget(card, 0, column++);
    }
    v->addLayout(cards);
    v->addWidget(buildFilters());
    more_ = form::text({}, "muted");
    more_->setObjectName("moreLeads");
    more_->hide();
    v->addWidget(more_);

    views_ = new QStackedWidget;
    board_ = new LeadBoard;
    board_->setMinimumHeight(420);
    connect(board_, &LeadBoard::moveRequested, this, &LeadsScreen::moveLead);
    connect(board_, &LeadBoard::opened, this, &LeadsScreen::openLead);
    list_ = new RecordListView(columns());
    list_->table()->setObjectName("leadTable");
    list_->setEmptyText("No leads found", {}, "Add Your First Lead");
    connect(list_, &RecordListView::actionRequested, this, &LeadsScreen::openCreate);
    connect(list_, &RecordListView::activated, this, &LeadsScreen::openLead);
    auto* listPage = new QWidget;
    auto* lv = new QVBoxLayout(listPage);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(form::text("Leads", "cardTitle"));
    lv->addWidget(list_);
    lv->addStretch();
    state_ = new StateView;
    connect(state_, &StateView::retryRequested, this, &LeadsScreen::reload);
    // The order fixes the page numbers used elsewhere: 0 is the board, 1 the list. The state page
    // is addressed by its pointer.
    views_->addWidget(board_);
    views_->addWidget(listPage);
    views_->addWidget(state_);
    v->addWidget(views_, 1);

    // Another portfolio means other leads and figures, so both are read again; the filters stay as
    // set.
    connect(app_.session, &AuthSession::portfolioChanged, this, &LeadsScreen::reload);
    reload();
}

// Builds the filter bar and the two view buttons. The pickers are kept in choices_ under their
// query names, which lets filters(), setFilter() and the clear button treat them alike.
QWidget* LeadsScreen::buildFilters() {
    auto* box = form::card();
    auto* fl = new FlowLayout(box, 10);
    fl->setContentsMargins(16, 12, 16, 12);
    search_ = form::input("Search leads…", "leadSearch");
    search_->setMinimumWidth(220);
    search_->addAction(icons::icon("search", app_.appearance->colour("muted")), QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, [this] { reload(); }); // every keystroke, no delay
    fl->addWidget(search_);
    // Each entry holds the query name, the text for no filter and the choices. The name also forms
    // the object name, so "status" becomes "statusFilter".
    const QList<std::tuple<QString, QString, lead_choices::Choices>> filters = {
        {"status", "All Statuses",
         [] {
             // Stages are records with several texts, so they are turned into value and label
             // pairs here, using the label meant for filters.
             lead_choices::Choices c;
             for (const auto& s : lead_choices::stages())
                 c << qMakePair(s.value, s.filterLabel);
             return c;
         }()},
        {"quality_grade", "All Grades", lead_choices::grades()},
        {"source", "All Sources", lead_choices::filterSources()}};
    for (const auto& [key, all, options] : filters) {
        auto* combo = new QComboBox;
        combo->setObjectName(key + "Filter");
        combo->setMinimumHeight(38);
        // The first entry carries an empty value, which filters() takes as no filter, and clearing
        // goes back to it by index 0.
        combo->addItem(all, QString());
        for (const auto& [value, label] : options)
            combo->addItem(label, value);
        // Connected after the entries are added, because the first one added changes the index and
        // would start a read while the screen is still being built.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { reload(); });
        choices_.insert(key, combo);
        fl->addWidget(combo);
    }
    auto* apply = new QPushButton("Apply Filters");
    apply->setObjectName("applyFilters");
    connect(apply, &QPushButton::clicked, this, &LeadsScreen::reload);
    fl->addWidget(apply);
    clear_ = new QPushButton("Clear Filters");
    clear_->setObjectName("clearFilters");
    clear_->setProperty("kind", "ghost");
    // Resets the search and the pickers with their signals blocked, then reads once. Unblocked,
    // the search box and three pickers could start up to four reads of their own before this one.
    connect(clear_, &QPushButton::clicked, this, [this] {
        const QSignalBlocker a(search_);
        search_->clear();
        for (QComboBox* c : std::as_const(choices_)) {
            const QSignalBlocker b(c);
            c->setCurrentIndex(0);
        }
        reload();
    });
    fl->addWidget(clear_);
    // A button group is exclusive by default, so checking one view button unchecks the other.
    auto* group = new QButtonGroup(this);
    boardButton_ = new QPushButton("Board View");
    listButton_ = new QPushButton("List View");
    for (QPushButton* b : {boardButton_, listButton_}) {
        b->setCheckable(true);
        b->setMinimumHeight(38);
        group->addButton(b);
        fl->addWidget(b);
    }
    boardButton_->setObjectName("boardView");
    listButton_->setObjectName("listView");
    boardButton_->setChecked(true);
    // On the state page a press only changes which button is checked, so an error is not covered
    // by an old view. The next successful read opens the page of the checked button.
    connect(boardButton_, &QPushButton::clicked, this, [this] {
        if (views_->currentWidget() != state_) views_->setCurrentIndex(0);
    });
    connect(listButton_, &QPushButton::clicked, this, [this] {
        if (views_->currentWidget() != state_) views_->setCurrentIndex(1);
    });
    return box;
}

// Collects the query from the pickers and the trimmed search text, leaving out whatever is empty.
// With nothing set the query is empty, which refreshClear() relies on.
QUrlQuery LeadsScreen::filters() const {
    QUrlQuery q;
    for (auto it = choices_.begin(); it != choices_.end(); ++it)
        if (const QString v = it.value()->currentData().toString(); !v.isEmpty()) q.addQueryItem(it.key(), v);
    if (const QString s = search_->text().trimmed(); !s.isEmpty()) q.addQueryItem("search", s);
    return q;
}

// Chooses a filter by its value, and the picker's own signal starts the read if the choice
// changed. A value that is not offered falls back to entry 0, no filter, and an unknown filter
// name does nothing.
void LeadsScreen::setFilter(const QString& which, const QString& value) {
    QComboBox* c = choices_.value(which);
    if (c) c->setCurrentIndex(std::max(0, c->findData(value)));
}

// Text now shown on a card, or an empty string for a name that has no card.
QString LeadsScreen::figure(const QString& card) const {
    const StatCard* c = figures_.value(card);
    return c ? c->value() : QString();
}

// The clear button is visible only while at least one filter or a search text is set.
void LeadsScreen::refreshClear() {
    clear_->setVisible(!filters().isEmpty());
}

// Reads leads and figures for the current portfolio and filters. Without a portfolio no request is
// sent: the state page asks for one, and the screen still reports ready.
void LeadsScreen::reload() {
    refreshClear();
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) {
        state_->showError("Select a portfolio to see its leads.");
        views_->setCurrentWidget(state_);
        return markReady();
    }
    // Typing "jo" starts two reads, say 1 and 2. If the reply to 1 comes last, its number no
    // longer equals loads_ and it is dropped, so it cannot overwrite the results for the full
    // text.
    const int load = ++loads_;
    board_->showLoading();
    lead_ops::getLeads(*app_.service, pid, filters(), this, [this, load](const Reply& r) {
        if (load != loads_) return;
        // A failed read replaces the view with the error page, which offers a retry, and also
        // marks the figures unavailable although they come from another request.
        if (!r) {
            banners_->setError(r.error.isEmpty() ? "Failed to load leads" : r.error);
            state_->showError(r.error.isEmpty() ? "Failed to load leads" : r.error);
            views_->setCurrentWidget(state_);
            for (StatCard* c : std::as_const(figures_))
                c->setUnavailable();
            return markReady();
        }
        leads_ = r.list({"leads"});
        // A read brings the newest 100; the rest are found by search and filters, and the screen says so.
        const qint64 total = r.total(leads_.size());
        more_->setText(
            QStringLiteral("Showing the newest %1 of %2 leads: search or filter to find the others.")
                .arg(leads_.size())
                .arg(total));
        // With 100 leads received of 240 the line reads "Showing the newest 100 of 240 leads";
        // when all of them are here it stays hidden.
        more_->setVisible(total > leads_.size());
        // Both views are filled whichever is visible, so switching between them needs no new read.
        board_->setLeads(leads_);
        list_->showRecords(leads_);
        // Also leads back from the state page after an earlier failure.
        views_->setCurrentIndex(listButton_->isChecked() ? 1 : 0);
        markReady();
    });
    // Starts without waiting for the leads, so the two replies may arrive in either order.
    loadFigures();
}

// Fills the four cards. The request carries the portfolio but not the filters, so the figures do
// not follow a search.
void LeadsScreen::loadFigures() {
    for (StatCard* c : std::as_const(figures_))
        c->setLoading();
    lead_ops::getAcquisitionAnalytics(
        *app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
            if (!r) { // a failed figures read is not an error of the screen; the cards say "—"
                for (StatCard* c : std::as_const(figures_))
                    c->setUnavailable();
                return;
            }
            const QJsonObject s = r.payload.value("summary").toObject();
            const QLocale en(QLocale::English);
            figures_.value("Total Leads")->setValue(QString::number(s.value("total_leads").toInteger()));
            figures_.value("Conversions")->setValue(QString::number(s.value("conversions").toInteger()));
            // The rate is printed as received, so it must already be a percentage: 12.34 gives
            // "12.3%". The English locale keeps the decimal point whatever the system's language.
            figures_.value("Conversion Rate")
                ->setValue(en.toString(s.value("conversion_rate").toDouble(), 'f', 1) + "%");
            figures_.value("Avg Lead Score")
                ->setValue(QString::number(qRound(s.value("average_lead_score").toDouble())));
        });
}

// The card moves at once; a refusal puts it back where it was.
void LeadsScreen::moveLead(const QJsonObject& lead, const QString& stage) {
    const qint64 id = lead.value("id").toInteger();
    // Read before the card is placed, because afterwards the board would already name the new
    // stage.
    const QString was = board_->stageOf(id);
    board_->place(id, stage);
    lead_ops::updateLeadStatus(
        *app_.service, app_.session->portfolioId(), app_.session->user().value("id").toInteger(), id, stage,
        this, [this, id, was, stage](const Reply& r) {
            if (!r) {
                // The id and the old stage were captured by value, so the card can be put back
                // even though the reply comes later.
                board_->place(id, was);
                // The service's reason when it refused the move, else the screen's own text.
                const QString why = r.raw.value("errors").toObject().contains("status")
                                        ? r.raw.value("message").toString()
                                        : QString();
                app_.notices->status(why.isEmpty() ? QStringLiteral("Failed to update status") : why,
                                     Notices::Kind::Error);
                return;
            }
            app_.notices->status(QStringLiteral("Lead status updated to %1").arg(stage),
                                 Notices::Kind::Success);
            // Reading again brings the list and the figures into line with the move, which so far
            // only the board shows.
            reload();
        });
}

// Opens the form with an empty lead, which means create. The "New Lead" button and the empty
// list's action both lead here.
void LeadsScreen::openCreate() {
    auto* dialog = new LeadDialog(app_, {}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LeadDialog::saved, this, &LeadsScreen::reload);
    dialog->open();
}

// Opens the details of a lead picked on the board or in the list. The dialog reports changes while
// it is still open, so the screen behind it refreshes after an edit, a note or a conversion.
void LeadsScreen::openLead(const QJsonObject& lead) {
    auto* dialog = new LeadDetailDialog(app_, lead, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LeadDetailDialog::changed, this, &LeadsScreen::reload);
    dialog->open();
}

// The number of imported leads sent with the signal is not needed here, since reload() reads the
// leads afresh.
void LeadsScreen::openImport() {
    auto* dialog = new LeadImportDialog(app_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LeadImportDialog::imported, this, &LeadsScreen::reload);
    dialog->open();
}
