#pragma once
#include <QFrame>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QHBoxLayout;
class StageColumn;
class LeadCard;

// The pipeline as a board: one column per stage with its label and count, a card per lead.
// A card is moved by dragging it onto another column, or with Ctrl+Left and Ctrl+Right when it
// has the focus; Enter or a click opens it. The board only asks (moveRequested); the screen
// moves the card at once with place() and puts it back the same way when the service refuses.
// Kept here until the kit's board lands; then the columns and cards move onto it.
class LeadBoard : public QWidget {
    Q_OBJECT
public:
    explicit LeadBoard(QWidget* parent = nullptr);
    void setLeads(const QJsonArray& leads);
    void showLoading();
    // Moves a lead's card to a stage (its record's status follows) and recounts the columns.
    void place(qint64 leadId, const QString& stage);
    QString stageOf(qint64 leadId) const;
    LeadCard* card(qint64 leadId) const;
    StageColumn* column(const QString& stage) const;
    // Starts the move a drop of this card on that column makes (tests drive drops this way).
    void dropOn(qint64 leadId, const QString& stage);

signals:
    void moveRequested(const QJsonObject& lead, const QString& stage);
    void opened(const QJsonObject& lead);

private:
    friend class LeadCard;
    friend class StageColumn;
    void moveBy(qint64 leadId, int step);
    void recount();
    QHBoxLayout* lanes_ = nullptr;
    QHash<QString, StageColumn*> columns_;
    QHash<qint64, LeadCard*> cards_;
    QHash<qint64, QJsonObject> leads_;
};

// One lead on the board.
class LeadCard : public QFrame {
    Q_OBJECT
public:
    LeadCard(const QJsonObject& lead, LeadBoard* board);
    qint64 leadId() const { return id_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    LeadBoard* board_;
    qint64 id_;
    QPoint pressedAt_;
    bool pressed_ = false;
};

// A stage's column, which takes dropped cards.
class StageColumn : public QFrame {
    Q_OBJECT
public:
    StageColumn(const QString& stage, const QString& label, const QString& colour, LeadBoard* board);
    QString stage() const { return stage_; }
    void add(LeadCard* card);
    void setCount(int n);
    int count() const { return count_; }
    void showText(const QString& text); // "No leads yet", "Loading leads..."

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    LeadBoard* board_;
    QString stage_;
    class QLabel* title_;
    class QLabel* empty_;
    class QVBoxLayout* cards_;
    int count_ = 0;
};
