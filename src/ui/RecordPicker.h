#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// One searchable pop-up picker for any record (a client, a service, an
// employee, a project): a button showing the chosen record opens a search box
// over a list. The module hands it a search that fetches the records for a
// text (from the service, or from records it already holds), a label and an
// optional second line per record, and optionally a "create new" entry.
// Typing searches again 250 ms after the last key; arrows and Enter choose,
// Escape closes. A failed search shows its error in the list, never "none found".
class RecordPicker : public QWidget {
    Q_OBJECT
public:
    // Answers the records for a text, or an error text.
    using Found = std::function<void(const QJsonArray& records, const QString& error)>;
    using Search = std::function<void(const QString& text, QObject* context, Found done)>;
    using Label = std::function<QString(const QJsonObject&)>;
    static constexpr int kSearchDelayMs = 250;

    explicit RecordPicker(QWidget* parent = nullptr);

    void setSearch(Search search) { search_ = std::move(search); }
    // The record's name, and an optional second line ("ID 12 • thandi@example.co.za").
    void setLabel(Label label, Label detail = {});
    void setIdField(const QString& field) { idField_ = field; }
    // The entry at the list's end that asks for a new record ("+ Add new client"); "" removes it.
    void setCreateText(const QString& text) { createText_ = text; }
    void setPlaceholder(const QString& text); // the button's text while nothing is chosen
    void setSearchPlaceholder(const QString& text);
    void setEmptyText(const QString& text) { emptyText_ = text; }
    void setHeading(const QString& text); // a small heading over the list ("Clients")
    // While the records a search reads are still coming: the button says "Loading…" and waits.
    void setBusy(bool busy);
    // The button keeps showing its placeholder after a choice (a picker that adds lines).
    void setKeepsPlaceholder(bool keeps) { keepsPlaceholder_ = keeps; }

    // The chosen record; setCurrent shows it on the button without a search.
    void setCurrent(const QJsonObject& record);
    void clear();
    QJsonObject current() const { return current_; }
    QString currentId() const;
    QString buttonText() const;

    // As a user would: opens the pop-up and searches for "" at once; a typed text
    // is searched kSearchDelayMs later, search() searches now.
    void open();
    void search(const QString& text);
    // The records behind the search changed: an open pop-up searches again for what is typed.
    void refresh();
    // The entries the list shows now ("name\nsecond line", the create entry last).
    QStringList entries() const;
    void choose(int row); // a row of entries(); the create entry asks for a new record
    bool isOpen() const;
    bool isSearching() const { return loading_; }
    QPushButton* button() const { return button_; }
    QLineEdit* searchBox() const { return searchBox_; }

signals:
    void chosen(const QJsonObject& record);
    void createRequested(const QString& searchText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const QJsonArray& records, const QString& error);
    void refreshButton();

    QPushButton* button_;
    QFrame* popup_;
    QLineEdit* searchBox_;
    QLabel* heading_;
    QListWidget* list_;
    QTimer delay_;
    Search search_;
    Label label_, detail_;
    QJsonArray found_;
    QJsonObject current_;
    QString idField_ = "id", createText_, placeholder_ = "Choose…", emptyText_ = "Nothing found.";
    int searches_ = 0;
    bool loading_ = false, busy_ = false, keepsPlaceholder_ = false;
};
