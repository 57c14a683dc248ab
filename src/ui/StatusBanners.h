#pragma once
#include <QPair>
#include <QWidget>

struct Reply;

class QLabel;
class QTimer;

// A screen's error and success banners. Each text clears itself 5 seconds
// after it was set (a warning stays until dismissed) and leaves its room, so
// nothing under the pointer moves; the error is shown through the error display rule.
class StatusBanners : public QWidget {
    Q_OBJECT
public:
    explicit StatusBanners(QWidget* parent = nullptr);
    void setError(const QString& text);
    // A failed call's text, put through the error normaliser.
    void setFailure(const QString& failure);
    void setSuccess(const QString& text);
    // Something the user must act on that is no failure of the call (an e-mail kept in the
    // outbox): shown in the error banner until dismissed.
    void setWarning(const QString& text);
    // What a call that e-mails did, in the service's words: a success when the mail went (or
    // none was asked for), else a warning (queued, refused), with why a link was left out.
    void showDelivery(const Reply& reply);
    // The same rule for a text handed on to another screen: {"success" or "warning", text}.
    static QPair<QString, QString> deliveryNotice(const Reply& reply);
    // The text as rich text with the actions it names as links, or "" when it names none.
    static QString withActions(const QString& text);
    QString error() const { return error_; }
    QString success() const { return success_; }

private:
    struct Banner {
        QWidget* box;
        QLabel* label;
        QTimer* timer;
    };
    Banner makeBanner(const QString& objectName, const QString& dismissText, QString& text);
    void refresh();
    void giveRoomBack();
    bool keepRoom_ = false;

    QString error_, success_;
    Banner errorBanner_, successBanner_;
};
