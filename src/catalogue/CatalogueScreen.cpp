#include "CatalogueScreen.h"

#include "CatalogueFigures.h"
#include "CatalogueRules.h"
#include "CategoryDialog.h"
#include "ServiceDialog.h"
#include "ServicePlanDialog.h"
#include "service/CatalogueOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
using catalogue_rules::flag;

QString createdText(const QJsonObject& s) {
    QString text = s.value("created_at").toString();
    if (text.contains(' ') && !text.contains('T')) text.replace(text.indexOf(' '), 1, 'T');
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.isValid() ? t.toLocalTime().date().toString("d MMM yyyy") : QStringLiteral("—");
}

QList<RecordColumn> columns() {
    RecordColumn menu = RecordColumn::of("", {}, 44).as(RecordColumn::Actions);
    menu.actions = {"menu"};
    menu.actionTips = {"Actions"};
    return {RecordColumn::of("Name", "name").emphasised(),
            RecordColumn::computed("Group", catalogue_rules::groupName, 110),
            RecordColumn::computed(
                "Price",
                [](const QJsonObject& s) {
                    return catalogue_rules::priceText(s) + ' ' + s.value("currency").toString("ZAR");
                },
                140),
            RecordColumn::computed("Billing", catalogue_rules::billingText, 136),
            RecordColumn::computed(
                "Service Plan", [](const QJsonObject&) { return QStringLiteral("Not linked"); }, 96),
            RecordColumn::computed(
                "SKU",
                [](const QJsonObject& s) {
                    return s.value("sku").toString().isEmpty() ? QStringLiteral("-")
                                                               : s.value("sku").toString();
                },
                72),
            RecordColumn::computed(
                "Usage",
                [](const QJsonObject& s) { return QString::number(s.value("usage_count").toInteger()); }, 56),
            RecordColumn::computed(
                "Status",
                [](const QJsonObject& s) {
                    return flag(s.value("is_active")) ? QStringLiteral("Active") : QStringLiteral("Inactive");
                },
                84)
                .toned([](const QJsonObject& s) {
                    return flag(s.value("is_active")) ? QStringLiteral("good") : QStringLiteral("muted");
                }),
            RecordColumn::computed("Created", createdText, 100),
            menu};
}
} // namespace

CatalogueScreen::CatalogueScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("catalogueScreen");
    auto* v = form::scrollPage(this);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Services & Products"));
    subtitle_ = form::line({});
    subtitle_->setObjectName("catalogueCounts");
    titles->addWidget(subtitle_);
    top->addLayout(titles, 1);
    auto* addGroup = new QPushButton(" Add Category");
    addGroup->setObjectName("addCategory");
    addGroup->setIcon(icons::icon("folder", app_.appearance->colour("text")));
    connect(addGroup, &QPushButton::clicked, this, &CatalogueScreen::openAddCategory);
    auto* add = form::primary(" Add Service");
    add->setObjectName("addService");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add, &QPushButton::clicked, this, &CatalogueScreen::openAddService);
    top->addWidget(addGroup, 0, Qt::AlignTop);
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    figures_ = new CatalogueFigures;
    v->addWidget(figures_);
    v->addWidget(buildFilters());

    tabs_ = new QTabBar;
    tabs_->setObjectName("groupTabs");
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->setUsesScrollButtons(true);
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(); });
    v->addWidget(tabs_);
    v->addWidget(buildGroupCard());

    sections_ = new QWidget;
    sectionsBox_ = new QVBoxLayout(sections_);
    sectionsBox_->setContentsMargins(0, 0, 0, 0);
    sectionsBox_->setSpacing(12);
    v->addWidget(sections_);
    ungroupedTitle_ = form::text("Ungrouped", "cardTitle");
    v->addWidget(ungroupedTitle_);

    list_ = new RecordListView(columns());
    list_->table()->setObjectName("serviceTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    connect(list_, &RecordListView::actionTriggered, this,
            [this](int, const QJsonObject& s) { showMenu(s); });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& s) { openEditService(s); });
    connect(list_, &RecordListView::actionRequested, this, [this] {
        if (filtering()) {
            search_->clear();
            status_->setCurrentIndex(0);
            billing_->setCurrentIndex(0);
        } else {
            openAddService();
        }
    });
    // A page of services from the service; the filters and the group tab choose among them here.
    list_->setSource(
        [this](int page, int, QObject* ctx, ReplyCallback done) {
            figures_->setLoading();
            catalogue_ops::getProducts(*app_.service, app_.session->portfolioId(), page, {},
                                       "Failed to load products", ctx, std::move(done));
        },
        {"products"}, 20);
    list_->setLoadingText("Loading services...");
    list_->setFilter([this](const QJsonObject& s) { return shown(s); });
    list_->setPagerText([](int page, int pages, qint64 total) {
        return QStringLiteral("Page %1 of %2 • %3 total").arg(page).arg(pages).arg(total);
    });
    list_->onLoaded([this](const Reply&) {
        servicesIn_ = true;
        refresh();
        settle();
    });
    connect(list_->state(), &StateView::retryRequested, this, &CatalogueScreen::loadGroups);
    list_->onFailed([this](const QString& error) {
        banners_->setError(error);
        figures_->setUnavailable();
        subtitle_->clear();
        settle();
    });
    v->addWidget(list_);
    v->addStretch();

    connect(app_.session, &AuthSession::portfolioChanged, this, &CatalogueScreen::reloadAll);
    reloadAll();
}

QWidget* CatalogueScreen::buildFilters() {
    auto* box = form::card();
    auto* fl = new FlowLayout(box, 10);
    fl->setContentsMargins(16, 12, 16, 12);
    search_ = form::input("Search services or groups...", "catalogueSearch");
    search_->setMinimumWidth(260);
    search_->addAction(icons::icon("search", app_.appearance->colour("muted")), QLineEdit::LeadingPosition);
    status_ = new QComboBox;
    status_->setObjectName("statusFilter");
    for (const auto& [text, value] :
         QList<QPair<QString, QString>>{{"All Statuses", ""}, {"Active", "active"}, {"Inactive", "inactive"}})
        status_->addItem(text, value);
    billing_ = new QComboBox;
    billing_->setObjectName("billingFilter");
    for (const auto& [text, value] : QList<QPair<QString, QString>>{
             {"All Billing", ""}, {"Once-off", "one_off"}, {"Recurring", "recurring"}})
        billing_->addItem(text, value);
    clear_ = new QPushButton("Clear");
    clear_->setProperty("kind", "ghost");
    clear_->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{search_, status_, billing_, clear_}) {
        w->setMinimumHeight(38);
        fl->addWidget(w);
    }
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(status_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(billing_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(clear_, &QPushButton::clicked, this, [this] {
        search_->clear();
        status_->setCurrentIndex(0);
        billing_->setCurrentIndex(0);
    });
    return box;
}

QWidget* CatalogueScreen::buildGroupCard() {
    groupCard_ = form::card();
    groupCard_->setObjectName("groupCard");
    auto* h = new QHBoxLayout(groupCard_);
    h->setContentsMargins(16, 10, 16, 10);
    auto* texts = new QVBoxLayout;
    groupTitle_ = form::text({}, "cardTitle");
    groupTitle_->setTextFormat(Qt::PlainText);
    groupText_ = form::text({}, "muted");
    groupText_->setTextFormat(Qt::PlainText);
    groupText_->setWordWrap(true);
    texts->addWidget(groupTitle_);
    texts->addWidget(groupText_);
    h->addLayout(texts, 1);
    auto* edit = new QPushButton("Edit Category");
    edit->setObjectName("editCategory");
    auto* remove = new QPushButton("Delete");
    remove->setObjectName("deleteCategory");
    remove->setProperty("kind", "danger");
    h->addWidget(edit, 0, Qt::AlignVCenter);
    h->addWidget(remove, 0, Qt::AlignVCenter);
    const auto currentGroup = [this] {
        const qint64 id = tabs_->tabData(tabs_->currentIndex()).toString().toLongLong();
        for (const QJsonValue& g : groups_)
            if (g.toObject().value("id").toInteger() == id) return g.toObject();
        return QJsonObject{};
    };
    connect(edit, &QPushButton::clicked, this, [this, currentGroup] { openEditCategory(currentGroup()); });
    connect(remove, &QPushButton::clicked, this, [this, currentGroup] { askDeleteGroup(currentGroup()); });
    groupCard_->hide();
    return groupCard_;
}

QString CatalogueScreen::figure(const QString& name) const {
    return figures_->value(name);
}
QString CatalogueScreen::subtitle() const {
    return subtitle_->text();
}

void CatalogueScreen::reloadAll() {
    if (app_.session->portfolioId() <= 0) return markReady();
    pending_ = 2;
    servicesIn_ = false;
    loadGroups();
    list_->restart();
}

void CatalogueScreen::loadGroups() {
    catalogue_ops::getCategories(*app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
        if (!r) banners_->setError(r.error);
        groups_ = r ? r.list({"categories"}) : QJsonArray{};
        refresh();
        settle();
    });
}

void CatalogueScreen::settle() {
    if (pending_ > 0 && --pending_ == 0) markReady();
}

bool CatalogueScreen::filtering() const {
    return !search_->text().trimmed().isEmpty() || status_->currentIndex() > 0 ||
           billing_->currentIndex() > 0;
}

bool CatalogueScreen::matchesFilters(const QJsonObject& s) const {
    const QString status = status_->currentData().toString(), billing = billing_->currentData().toString();
    if (status == "active" && !flag(s.value("is_active"))) return false;
    if (status == "inactive" && flag(s.value("is_active"))) return false;
    if (!billing.isEmpty() && s.value("billing_type").toString("one_off") != billing) return false;
    const QString needle = search_->text().trimmed();
    return needle.isEmpty() || QStringList{s.value("name").toString(), s.value("description").toString(),
                                           s.value("category_name").toString(), s.value("sku").toString()}
                                   .join('\n')
                                   .contains(needle, Qt::CaseInsensitive);
}

bool CatalogueScreen::shown(const QJsonObject& s) const {
    if (!matchesFilters(s)) return false;
    const QString tab = tabs_->currentIndex() >= 0 ? tabs_->tabData(tabs_->currentIndex()).toString() : "all";
    const qint64 g = s.value("category_id").toInteger();
    // The "All" tab lists the ungrouped services here, under the groups' sections.
    return ((tab == "all" || tab == "none") && g <= 0) || (g > 0 && QString::number(g) == tab);
}

void CatalogueScreen::toggleSection(qint64 groupId) {
    if (!opened_.remove(groupId)) opened_.insert(groupId);
    refresh();
}

void CatalogueScreen::showSections(const QJsonArray& rows) {
    qDeleteAll(sections_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    sectionLists_.clear();
    for (const QJsonValue& gv : groups_) {
        const QJsonObject g = gv.toObject();
        const qint64 id = g.value("id").toInteger();
        QJsonArray own;
        for (const QJsonValue& v : rows)
            if (v.toObject().value("category_id").toInteger() == id) own.append(v);
        if (own.isEmpty()) continue;
        const bool open = opened_.contains(id);
        QFrame* card = form::card();
        card->setObjectName("card");
        auto* cv = new QVBoxLayout(card);
        cv->setContentsMargins(14, 10, 14, 10);
        auto* head = new QHBoxLayout;
        auto* toggle = new QPushButton(catalogue_rules::groupIcon(g.value("name").toString()),
                                       form::menuText(QStringLiteral("%1 %2 (%3)")
                                                          .arg(open ? QChar(0x25BE) : QChar(0x25B8))
                                                          .arg(g.value("name").toString())
                                                          .arg(own.size())));
        toggle->setObjectName(QStringLiteral("section-%1").arg(id));
        toggle->setProperty("kind", "ghost");
        connect(toggle, &QPushButton::clicked, this, [this, id] { toggleSection(id); });
        head->addWidget(toggle);
        QLabel* about = form::text(g.value("description").toString(), "muted");
        about->setTextFormat(Qt::PlainText);
        head->addWidget(about, 1);
        auto* edit = new QPushButton("Edit Category");
        connect(edit, &QPushButton::clicked, this, [this, g] { openEditCategory(g); });
        auto* remove = new QPushButton("Delete");
        remove->setProperty("kind", "danger");
        connect(remove, &QPushButton::clicked, this, [this, g] { askDeleteGroup(g); });
        head->addWidget(edit);
        head->addWidget(remove);
        cv->addLayout(head);
        auto* list = new RecordListView(columns());
        list->model()->setEmphasisColour(app_.appearance->colour("primary"));
        list->showRecords(own);
        list->setVisible(open);
        connect(list, &RecordListView::actionTriggered, this,
                [this](int, const QJsonObject& s) { showMenu(s); });
        connect(list, &RecordListView::activated, this, [this](const QJsonObject& s) { openEditService(s); });
        cv->addWidget(list);
        sectionsBox_->addWidget(card);
        sectionLists_ << list;
    }
}

const QJsonArray& CatalogueScreen::services() const {
    return list_->loaded();
}

void CatalogueScreen::refresh() {
    if (!servicesIn_ || list_->hasFailed()) return; // the figures stay "…" or "—"
    const QJsonArray& services = list_->loaded();
    const qint64 total = list_->total();
    QJsonArray rows;
    for (const QJsonValue& v : services)
        if (matchesFilters(v.toObject())) rows.append(v);
    clear_->setVisible(filtering());

    figures_->show(services, groups_, total, app_.session->currency());
    subtitle_->setText(QStringLiteral("%1 services • %2 groups").arg(total).arg(groups_.size()));

    // Tabs: All, each group with its count of filtered services, and the ungrouped ones.
    const QString chosen =
        tabs_->currentIndex() >= 0 ? tabs_->tabData(tabs_->currentIndex()).toString() : QStringLiteral("all");
    QHash<qint64, int> counts;
    int ungrouped = 0;
    for (const QJsonValue& v : rows) {
        const qint64 g = v.toObject().value("category_id").toInteger();
        if (g > 0)
            ++counts[g];
        else
            ++ungrouped;
    }
    const QSignalBlocker block(tabs_);
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    tabs_->addTab(QStringLiteral("All (%1)").arg(rows.size()));
    tabs_->setTabData(0, "all");
    for (const QJsonValue& v : groups_) {
        const QJsonObject g = v.toObject();
        const int i = tabs_->addTab(catalogue_rules::groupIcon(g.value("name").toString()),
                                    QStringLiteral("%1 (%2)")
                                        .arg(form::menuText(g.value("name").toString()))
                                        .arg(counts.value(g.value("id").toInteger())));
        tabs_->setTabData(i, QString::number(g.value("id").toInteger()));
    }
    if (ungrouped > 0) {
        const int i = tabs_->addTab(QStringLiteral("Uncategorised (%1)").arg(ungrouped));
        tabs_->setTabData(i, "none");
    }
    int current = 0;
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabData(i).toString() == chosen) current = i;
    tabs_->setCurrentIndex(current);

    const QString tab = tabs_->tabData(current).toString();
    groupCard_->setVisible(tab != "all" && tab != "none");
    const bool sectioned = tab == "all" && !rows.isEmpty();
    showSections(sectioned ? rows : QJsonArray{});
    sections_->setVisible(sectioned);
    ungroupedTitle_->setVisible(sectioned);
    for (const QJsonValue& v : groups_) {
        const QJsonObject g = v.toObject();
        if (QString::number(g.value("id").toInteger()) != tab) continue;
        groupTitle_->setText(g.value("name").toString());
        const qint64 n = g.value("product_count").toInteger();
        QString text = QStringLiteral("%1 service%2").arg(n).arg(n == 1 ? "" : "s");
        if (!g.value("description").toString().isEmpty()) text += " • " + g.value("description").toString();
        groupText_->setText(text);
    }
    if (tab == "all" && rows.isEmpty() && filtering())
        list_->setEmptyText("No services found", "Try adjusting your search or filters.", "Clear filters");
    else if (tab == "all" && rows.isEmpty())
        list_->setEmptyText("No products", "Get started by creating your first product.", "Add Product");
    else if (tab == "all" || tab == "none")
        list_->setEmptyText("No ungrouped services");
    else
        list_->setEmptyText("No services in this group", {}, filtering() ? "Clear filters" : QString());
    list_->refilter();
}

void CatalogueScreen::changeLoaded(const std::function<void(QJsonArray&)>& change, qint64 added) {
    QJsonArray rows = list_->loaded();
    change(rows);
    list_->setLoaded(rows, std::max<qint64>(0, list_->total() + added));
    refresh();
}

ServiceDialog* CatalogueScreen::openAddService() {
    auto* d = new ServiceDialog(app_, groups_, {}, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &ServiceDialog::groupCreated, this, [this](const QJsonObject& g) {
        groups_.prepend(g);
        refresh();
    });
    connect(d, &ServiceDialog::saved, this, [this](const QJsonObject& s) {
        changeLoaded([s](QJsonArray& rows) { rows.prepend(s); }, 1);
        loadGroups(); // its group may be new, and its count changed
    });
    d->open();
    return d;
}

ServiceDialog* CatalogueScreen::openEditService(const QJsonObject& service) {
    auto* d = new ServiceDialog(app_, groups_, service, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &ServiceDialog::saved, this, [this](const QJsonObject&) {
        banners_->setSuccess("Product updated successfully");
        loadGroups();
        list_->reload();
    });
    d->open();
    return d;
}

CategoryDialog* CatalogueScreen::openAddCategory() {
    auto* d = new CategoryDialog(app_, {}, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &CategoryDialog::saved, this, [this](const QJsonObject& g) {
        groups_.prepend(g);
        refresh();
    });
    d->open();
    return d;
}

CategoryDialog* CatalogueScreen::openEditCategory(const QJsonObject& group) {
    if (group.isEmpty()) return nullptr;
    auto* d = new CategoryDialog(app_, group, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &CategoryDialog::saved, this, [this](const QJsonObject&) {
        banners_->setSuccess("Category updated successfully");
        reloadAll();
    });
    d->open();
    return d;
}

void CatalogueScreen::toggleActive(const QJsonObject& service,
                                   const std::function<void(const QString&)>& answered) {
    const bool active = !flag(service.value("is_active"));
    const qint64 id = service.value("id").toInteger();
    catalogue_ops::setProductActive(*app_.service, app_.session->portfolioId(), id, active, this,
                                    [this, id, active, answered](const Reply& r) {
                                        if (!r)
                                            banners_->setError(r.error);
                                        else
                                            changeLoaded(
                                                [id, active](QJsonArray& rows) {
                                                    for (qsizetype i = 0; i < rows.size(); ++i)
                                                        if (rows.at(i).toObject().value("id").toInteger() ==
                                                            id) {
                                                            QJsonObject s = rows.at(i).toObject();
                                                            s.insert("is_active", active ? 1 : 0);
                                                            rows.replace(i, s);
                                                        }
                                                },
                                                0);
                                        if (answered) answered(r ? QString() : r.error);
                                    });
}

void CatalogueScreen::showMenu(const QJsonObject& service) {
    QMenu menu(this);
    menu.addAction("Edit", this, [this, service] { openEditService(service); });
    menu.addAction("Link service plan", this, [this, service] {
        auto* d = new ServicePlanDialog(app_, service, this);
        d->setAttribute(Qt::WA_DeleteOnClose);
        connect(d, &ServicePlanDialog::linked, banners_, &StatusBanners::setSuccess);
        d->open();
    });
    menu.addAction(flag(service.value("is_active")) ? "Archive" : "Restore", this,
                   [this, service] { toggleActive(service); });
    menu.addAction("Delete", this, [this, service] { askDelete(service); });
    menu.exec(QCursor::pos());
}

void CatalogueScreen::askDelete(const QJsonObject& service) {
    auto* d = ConfirmDialog::ask(
        this, "Delete product?", "This will permanently remove the product. This action cannot be undone.",
        "Delete", [this, service](ConfirmDialog::Done done) {
            const qint64 id = service.value("id").toInteger();
            catalogue_ops::deleteProduct(
                *app_.service, app_.session->portfolioId(), id, this, [this, id, done](const Reply& r) {
                    if (!r) return done(r.error);
                    changeLoaded(
                        [id](QJsonArray& rows) {
                            for (qsizetype i = 0; i < rows.size(); ++i)
                                if (rows.at(i).toObject().value("id").toInteger() == id) rows.removeAt(i--);
                        },
                        -1);
                    banners_->setSuccess("Product deleted successfully");
                    done({});
                });
        });
    d->setBusyText("Deleting...");
}

void CatalogueScreen::askDeleteGroup(const QJsonObject& group) {
    if (group.isEmpty()) return;
    auto* d = ConfirmDialog::ask(
        this, "Delete category?", "This action cannot be undone. Products linked may lose their category.",
        "Delete", [this, group](ConfirmDialog::Done done) {
            catalogue_ops::deleteCategory(*app_.service, app_.session->portfolioId(),
                                          group.value("id").toInteger(), this, [this, done](const Reply& r) {
                                              if (!r) return done(r.error);
                                              banners_->setSuccess("Category deleted successfully");
                                              done({});
                                              reloadAll();
                                          });
        });
    d->setBusyText("Deleting...");
}
