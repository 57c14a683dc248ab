#pragma once
#include "LineItems.h"

#include <QColor>
#include <QJsonArray>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ServicePicker;

// The lines of an invoice or quote being written: per line a description, the
// catalogue's services to take one from (when offered), quantity, unit price,
// its total, and a remove button; "Add Item" below. Each line is one row on a
// wide form and two on a narrow one. Every change is read by the line rules at
// once and announced with changed().
class LineItemEditor : public QWidget {
    Q_OBJECT
public:
    struct Options {
        line_items::Reading reading = line_items::Reading::WholeQuantities;
        bool catalogue = true; // a service picker per line
        bool keepOne = true;   // the last line cannot be removed
    };
    // The widgets of one line, for the screens' tests and the lock of answered quotes.
    struct Row {
        QWidget* box;
        QLineEdit *description, *quantity, *unitPrice;
        ServicePicker* service; // nullptr without the catalogue
        QLabel *total, *linked, *serviceDescription;
        QLabel* priceError; // under the line while its unit price cannot be read
        QPushButton *unlink, *remove;
        QList<QLabel*> captions; // over the figures when a line takes two rows
    };

    // `ink`: the colour of the remove icons (the theme's danger colour).
    LineItemEditor(Options options, const QColor& ink, QWidget* parent = nullptr);
    void setCurrency(const QString& currency);
    void setServices(const QJsonArray& services, bool loading = false);

    const QList<LineItem>& lines() const { return lines_; }
    void setLines(const QList<LineItem>& lines); // none: one empty line
    void addLine(const LineItem& line = {});
    void removeLine(int row);
    // Fills a line as typed: each figure is read by the line rules.
    void setLine(int row, const QString& description, const QString& quantity, const QString& unitPrice);
    // Takes the service's name and price and links the line to it.
    void pickService(int row, const QJsonObject& service);
    void unlink(int row);
    void setReadOnly(bool readOnly);
    const Row& row(int index) const { return rows_.at(index); }
    qsizetype count() const { return rows_.size(); }
    // False while a unit price cannot be read (that field is marked); the form does not save then.
    bool readable() const;

    // Lines from stored items: a missing quantity is 1, a missing price 0; links kept.
    static QList<LineItem> fromJson(const QJsonArray& items, line_items::Reading reading);

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildRow();
    void showLine(int index);
    void place(const Row& row);
    void refreshButtons();

    Options options_;
    QColor ink_;
    QString currency_ = "ZAR";
    QJsonArray services_;
    bool servicesLoading_ = false, readOnly_ = false, wide_ = true;
    QList<LineItem> lines_;
    QList<Row> rows_;
    QWidget* headings_;
    QVBoxLayout* rowBox_;
    QPushButton* add_;
};
