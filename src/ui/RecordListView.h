#pragma once
#include "RecordColumn.h"
#include "RecordTableModel.h"
#include "service/Reply.h"

#include <QJsonArray>
#include <QTableView>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class RecordTableModel;
class StateView;

// A list of records as every module shows one: the table of declared columns
// (drawn, not built from widgets), a pager that asks the service for each page,
// and the loading, empty and error states. Arrows move, Enter opens.
// The table grows with its rows, so the screen's page is the only scrollbar.
class RecordListView : public QWidget {
    Q_OBJECT
public:
    // Asks the service for one page (counting from 1) and answers through done.
    using Fetch = std::function<void(int page, int limit, QObject* context, ReplyCallback done)>;

    RecordListView(QList<RecordColumn> columns, QWidget* parent = nullptr);

    // Where rows come from: fetch, the keys the rows may stand under in the
    // payload, and the page size (0: one page holds everything that came).
    void setSource(Fetch fetch, QStringList listKeys, int limit = 20);
    // What the empty state says; actionText adds a button (actionRequested).
    void setEmptyText(const QString& title, const QString& text = {}, const QString& actionText = {});
    void setCurrency(const QString& currency);
    // Runs after every successful page with its reply (figures, totals).
    void onLoaded(std::function<void(const Reply&)> loaded) { loaded_ = std::move(loaded); }
    // Runs after every failed load with its text.
    void onFailed(std::function<void(const QString&)> failed) { failed_ = std::move(failed); }

    // Loads page 1 again (filters changed, a record was added); reload() keeps the page.
    void restart();
    void reload();
    void goToPage(int page); // counting from 1
    // Buttons for the pages near the current one between "Prev" and "Next" (never a row of hundreds).
    void setNumberedPages(bool numbered) { numbered_ = numbered; }

    // Rows shown without a fetch (lists the screen filters itself).
    void showRecords(const QJsonArray& records);
    // Which rows of the loaded page are shown (filters applied on the device); refilter()
    // applies it again after the screen's filters changed.
    void setFilter(std::function<bool(const QJsonObject&)> keep) { keep_ = std::move(keep); }
    void refilter();
    // The page as it came, before the filter; setLoaded() puts a page changed on the device
    // (a record added, flipped or removed) in its place and shows it again.
    const QJsonArray& loaded() const { return loadedRows_; }
    void setLoaded(const QJsonArray& rows, qint64 total);
    // What the pager says; "Page {p} of {n}" unless given.
    void setPagerText(std::function<QString(int page, int pages, qint64 total)> text) {
        pagerText_ = std::move(text);
    }
    void setLoadingText(const QString& text) { loadingText_ = text; }
    // What a failed load shows when the refusal said nothing ("Failed to fetch invoices").
    void setFailureText(const QString& text) { failureText_ = text; }

    const QJsonArray& records() const;
    QJsonObject record(int row) const;
    int page() const { return page_; }
    int pages() const { return pages_; }
    qint64 total() const { return total_; }
    bool hasFailed() const { return failed_state_; }
    QString stateText() const;
    QString pagerText() const;
    QTableView* table() const { return table_; }
    RecordTableModel* model() const { return model_; }
    StateView* state() const { return state_; }

signals:
    void activated(const QJsonObject& record);
    void actionTriggered(int action, const QJsonObject& record);
    void sortRequested(const QString& sortKey);
    void actionRequested(); // the empty state's button

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(int page);
    void show(const QJsonArray& rows);
    void fitHeight();
    void showPageButtons();
    void clicked(const QModelIndex& index);

    RecordTableModel* model_;
    QTableView* table_;
    StateView* state_;
    QStackedWidget* stack_;
    QWidget* pager_;
    QLabel* pageLabel_;
    QPushButton *prev_, *next_;
    QHBoxLayout* pageButtons_;
    Fetch fetch_;
    QStringList listKeys_;
    std::function<void(const Reply&)> loaded_;
    std::function<void(const QString&)> failed_;
    std::function<bool(const QJsonObject&)> keep_;
    std::function<QString(int, int, qint64)> pagerText_;
    QJsonArray loadedRows_;
    QString emptyTitle_ = "Nothing here yet", emptyText_, emptyAction_, loadingText_ = "Loading…",
            failureText_ = "Failed to load";
    int limit_ = 20, page_ = 1, pages_ = 1, loads_ = 0;
    qint64 total_ = 0;
    bool failed_state_ = false, numbered_ = false;
};
