#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class StateView;
class StatusBanners;

// "/settings/email": the portfolio's own mail server, so its mail comes from the business:
// host, port, security, user, password (kept unless retyped), sender name and address,
// "Send a test message", and the way to the outbox.
class MailSettingsScreen : public Screen {
    Q_OBJECT
public:
    explicit MailSettingsScreen(const ScreenArgs& args);
    StatusBanners* banners() const { return banners_; }
    void fill(const QString& host, int port, const QString& security, const QString& user,
              const QString& password, const QString& senderName, const QString& senderAddress);
    void save();
    void sendTest();

private:
    void load();
    void show(const QJsonObject& settings);
    QJsonObject entered() const;
    void showFieldErrors(const QJsonObject& errors);
    void saveThen(std::function<void()> next);

    AppContext& app_;
    StateView* state_;
    QWidget* content_;
    StatusBanners* banners_;
    QLabel* status_;
    QLineEdit *host_, *user_, *password_, *senderName_, *senderAddress_, *testTo_;
    QSpinBox* port_;
    QComboBox* security_;
    QPushButton *save_, *test_;
    QHash<QString, QLabel*> fieldErrors_;
};
