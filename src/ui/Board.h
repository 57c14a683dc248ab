#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class BoardLane;
class QLabel;
class QStackedWidget;
class StateView;

// One column of a board: the status value its cards carry and its title.
struct BoardColumn {
    QString key;
    QString title;
};

// What a card shows, declared as data: a title, a muted line, a footer
// (an amount, a due date); empty functions show nothing.
struct BoardCard {
    std::function<QString(const QJsonObject&)> title;
    std::function<QString(const QJsonObject&)> line;
    std::function<QString(const QJsonObject&)> footer;
};

// Records in columns by a status field (leads by stage, tasks by state).
// Dragging a card to another column (or Ctrl+Left/Right on the chosen card)
// moves it at once and asks the module to save the move; when the save fails
// the card goes back and the board says why. Loading and error ("Retry")
// states as every list; an error never shows empty columns.
class Board : public QWidget {
    Q_OBJECT
public:
    // The module saves the move and answers done(ok, error text).
    using Move = std::function<void(const QJsonObject& record, const QString& toColumn,
                                    std::function<void(bool ok, const QString& error)> done)>;

    // statusField: the record field naming its column; idField names the record ("id").
    Board(QList<BoardColumn> columns, QString statusField, BoardCard card, QWidget* parent = nullptr);

    void setIdField(const QString& field) { idField_ = field; }
    void onMove(Move move) { move_ = std::move(move); }

    void showLoading(const QString& text = "Loading…");
    void showError(const QString& message); // with "Retry" (retryRequested)
    // The records to place; a record whose status names no column is left out.
    void setRecords(const QJsonArray& records);
    const QJsonArray& records() const { return records_; }

    // What a drop does: moves the record to the column and asks the module to save it.
    // false when there is no such record or column, or it already stands there.
    bool moveCard(const QString& id, const QString& toColumn);

    // The card titles shown in a column, top to bottom.
    QStringList cardTitles(const QString& column) const;
    QString columnTitle(const QString& column) const; // "Won (3)"
    QString errorText() const;                        // why the last move was undone, else ""
    bool hasFailed() const;
    BoardLane* lane(const QString& column) const;

signals:
    void activated(const QJsonObject& record); // a card double-clicked or Enter
    void retryRequested();
    void moved(const QJsonObject& record, const QString& toColumn); // the save went through

private:
    void fill();
    QJsonObject recordById(const QString& id) const;
    void setStatus(const QString& id, const QString& status);

    QList<BoardColumn> columns_;
    QString statusField_, idField_ = "id";
    BoardCard card_;
    Move move_;
    QJsonArray records_;
    QList<BoardLane*> lanes_;
    QList<QLabel*> titles_;
    QStackedWidget* stack_;
    StateView* state_;
    QLabel* error_;
};
