#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QTableWidget;
class QLabel;
class QPushButton;

// A search box over a table, with a loading line, an empty text and, when
// asked for, a pager ("Page {p} of {n}", "Prev", "Next").
class SearchTable : public QWidget {
    Q_OBJECT
public:
    SearchTable(const QString& searchPlaceholder, const QStringList& headers, const QString& emptyText,
                QWidget* parent = nullptr);
    QString search() const;
    void setLoading(const QString& text); // "" ends loading
    void setRows(const QList<QStringList>& rows);
    QList<QStringList> rows() const { return rows_; }
    // A column shown as a status badge; its text picks the tone.
    void setBadgeColumn(int column, const std::function<QString(const QString&)>& tone);
    // Buttons at the end of each row.
    void setRowActions(const QStringList& labels,
                       const std::function<void(int row, const QString& label)>& run);
    void onRowClicked(const std::function<void(int row)>& run) { rowClicked_ = run; }
    // page counts from 1
    void setPager(int page, int pages);
    QString pagerText() const;

signals:
    void searchChanged(const QString& text);
    void pageRequested(int page);

private:
    QLineEdit* search_;
    QTableWidget* table_;
    QLabel* status_;
    QWidget* pager_;
    QLabel* pageLabel_;
    QPushButton *prev_, *next_;
    QList<QStringList> rows_;
    int page_ = 1, pages_ = 1, badgeColumn_ = -1;
    std::function<QString(const QString&)> tone_;
    QStringList actions_;
    std::function<void(int, const QString&)> runAction_;
    std::function<void(int)> rowClicked_;
    QString empty_;
};
