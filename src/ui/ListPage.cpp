#include "ListPage.h"

#include "FormParts.h"
#include "RecordListView.h"
#include "WheelGuard.h"
#include "session/AuthSession.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QUrlQuery ListQuery::toUrlQuery() const {
    QUrlQuery q;
    if (!search.trimmed().isEmpty()) q.addQueryItem("search", search.trimmed());
    QStringList keys = filters.keys();
    keys.sort(); // the same query for the same choices
    for (const QString& key : keys)
        if (!filters.value(key).isEmpty()) q.addQueryItem(key, filters.value(key));
    if (!sort.isEmpty()) q.addQueryItem("sort", sort);
    q.addQueryItem("page", QString::number(page));
    if (limit > 0) q.addQueryItem("limit", QString::number(limit));
    return q;
}

ListPage::ListPage(const QString& title, QList<RecordColumn> columns, AuthSession* session, QWidget* parent)
    : QWidget(parent), list_(new RecordListView(std::move(columns))) {
    setObjectName("listPage");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = form::heading(title);
    subtitle_ = form::line({});
    subtitle_->hide();
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    header->addLayout(actions_);
    v->addLayout(header);

    filterBar_ = new QHBoxLayout;
    filterBar_->setSpacing(8);
    search_ = form::input("Search…", "listSearch");
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(240);
    filterBar_->addWidget(search_, 1);
    v->addLayout(filterBar_);
    v->addWidget(list_);

    searchDelay_.setSingleShot(true);
    searchDelay_.setInterval(kSearchDelayMs);
    connect(search_, &QLineEdit::textEdited, &searchDelay_, qOverload<>(&QTimer::start));
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        searchDelay_.stop();
        changed();
    });
    connect(&searchDelay_, &QTimer::timeout, this, &ListPage::changed);
    connect(list_, &RecordListView::activated, this, &ListPage::activated);
    connect(list_, &RecordListView::sortRequested, this, &ListPage::setSort);
    if (session) connect(session, &AuthSession::portfolioChanged, this, &ListPage::restart);
}

void ListPage::setSubtitle(const QString& text) {
    subtitle_->setText(text);
    subtitle_->setVisible(!text.isEmpty());
}

QPushButton* ListPage::addAction(const QString& text, const QString& kind) {
    auto* b = kind == "primary" ? form::primary(text) : new QPushButton(form::menuText(text));
    b->setMinimumHeight(40);
    actions_->addWidget(b);
    return b;
}

void ListPage::setSearchPlaceholder(const QString& text) {
    search_->setPlaceholderText(text);
    search_->setVisible(!text.isEmpty());
}

void ListPage::addFilter(const ListFilter& filter) {
    auto* box = new QComboBox;
    box->setObjectName(filter.key);
    box->setAccessibleName(filter.label);
    box->setToolTip(filter.label);
    box->setMinimumHeight(40);
    for (const auto& [value, text] : filter.choices)
        box->addItem(form::menuText(text), value);
    wheel_guard::install(box);
    filterBar_->addWidget(box);
    filters_.insert(filter.key, box);
    connect(box, &QComboBox::activated, this, &ListPage::changed);
}

void ListPage::addToFilterBar(QWidget* widget) {
    wheel_guard::install(widget);
    filterBar_->addWidget(widget);
}

void ListPage::setSource(Fetch fetch, QStringList listKeys, int limit) {
    fetch_ = std::move(fetch);
    limit_ = limit;
    list_->setSource(
        [this](int page, int limit, QObject* context, ReplyCallback done) {
            ListQuery q = query();
            q.page = page;
            q.limit = limit;
            fetch_(q, context, std::move(done));
        },
        std::move(listKeys), limit);
}

void ListPage::setEmptyText(const QString& title, const QString& text, const QString& actionText) {
    emptyTitle_ = title;
    emptyText_ = text;
    emptyAction_ = actionText;
    applyEmptyText();
}

void ListPage::setNoMatchText(const QString& title, const QString& text) {
    noMatchTitle_ = title;
    noMatchText_ = text;
    applyEmptyText();
}

void ListPage::applyEmptyText() {
    if (isFiltered())
        list_->setEmptyText(noMatchTitle_, noMatchText_);
    else
        list_->setEmptyText(emptyTitle_, emptyText_, emptyAction_);
}

void ListPage::setSearch(const QString& text) {
    search_->setText(text);
    searchDelay_.start();
}

void ListPage::setFilter(const QString& key, const QString& value) {
    QComboBox* box = filters_.value(key);
    if (!box) return;
    box->setCurrentIndex(std::max(0, box->findData(value)));
    changed();
}

void ListPage::setSort(const QString& sortKey) {
    sort_ = sortKey;
    changed();
}

ListQuery ListPage::query() const {
    ListQuery q;
    q.search = search_->text().trimmed();
    for (auto it = filters_.begin(); it != filters_.end(); ++it)
        if (!it.value()->currentData().toString().isEmpty())
            q.filters.insert(it.key(), it.value()->currentData().toString());
    q.sort = sort_;
    q.limit = limit_;
    return q;
}

bool ListPage::isFiltered() const {
    const ListQuery q = query();
    return !q.search.isEmpty() || !q.filters.isEmpty();
}

QComboBox* ListPage::filterBox(const QString& key) const {
    return filters_.value(key);
}

void ListPage::restart() {
    searchDelay_.stop();
    applyEmptyText();
    list_->restart();
}

void ListPage::changed() {
    emit queryChanged();
    restart();
}
