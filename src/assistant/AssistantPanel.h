#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// "AI Assist": the conversation panel that floats over every signed-in screen. It sends each
// question with a description of the screen, the portfolio and, for questions that ask for
// analysis, a snapshot of the portfolio's invoices, clients and tasks; answers are shown as plain
// text. It is dragged by its title bar, kept inside the window, and its place is remembered.
class AssistantPanel : public QFrame {
    Q_OBJECT
public:
    struct Message {
        QString role; // "user" or "assistant"
        QString content;
        QJsonObject metadata;
    };

    AssistantPanel(AppContext& app, QWidget* parent);

    const QList<Message>& messages() const { return messages_; }
    qint64 conversationId() const { return conversationId_; }
    bool isSending() const { return sending_; }
    bool isFetching() const { return fetching_; }
    bool isHistoryShown() const;
    // Sends the input's text as a question.
    void send();
    void showHistory(bool shown);
    void resetPosition();
    void moveTo(QPoint position); // clamped, and stored
    void closePanel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void restyle();
    QWidget* makeTitleBar();
    QWidget* makeChat();
    QWidget* makeHistory();
    void ask(const QString& question, const QJsonObject& snapshot, bool snapshotTaken);
    void deliver(const QString& question, const QJsonObject& context);
    void answered(const Reply& r);
    void append(const Message& m);
    void redrawMessages();
    QWidget* withLinks(QLabel* text, const QJsonArray& links);
    void setBusy(bool sending, bool fetching);
    void loadHistory();
    void openConversation(qint64 id);
    void clear();
    void showStatus();
    QSize panelSize() const;
    QSize windowSize() const;

    AppContext& app_;
    QList<Message> messages_;
    qint64 conversationId_ = 0;
    qint64 userId_ = 0; // whose conversation the panel holds
    bool sending_ = false;
    bool fetching_ = false;
    QPoint grab_;
    bool dragging_ = false;

    QWidget* titleBar_;
    QPushButton* historyButton_;
    QPushButton* clearButton_;
    QStackedWidget* pages_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QLabel* typing_;
    QLabel* fetchingNote_;
    QLabel* status_;
    QPlainTextEdit* input_;
    QPushButton* sendButton_;
    QVBoxLayout* historyList_;
};
