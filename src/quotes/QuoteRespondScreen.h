#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
class QWidget;
class StatusBanners;

// "/quotes/respond?token=…&action=…": a client's answer to a quote, without a
// session. With "accept" or "decline" (any case) the answer goes at once; else
// the screen asks, with Accept and Decline, which stay for a retry after a failure.
class QuoteRespondScreen : public Screen {
    Q_OBJECT
public:
    explicit QuoteRespondScreen(const ScreenArgs& args);

    StatusBanners* banners() const { return banners_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* declineButton() const { return decline_; }
    QWidget* resultCard() const { return result_; }
    QLabel* invalidLink() const { return invalid_; }
    QString resultText() const; // the card's title and lines, for tests
    void respond(const QString& action);

private:
    void showResult(const QString& action, const QJsonObject& payload);

    AppContext& app_;
    QString token_;
    StatusBanners* banners_;
    QLabel *prompt_, *invalid_, *busy_;
    QWidget *choices_, *result_ = nullptr;
    QPushButton *accept_, *decline_;
    class QVBoxLayout* card_;
};
