#pragma once
#include <QWidget>

class QLabel;
class QTimer;

// A screen's error and success banners. Each text clears itself 5 seconds
// after it was set; the error is shown through the error display rule.
class StatusBanners : public QWidget {
    Q_OBJECT
public:
    explicit StatusBanners(QWidget* parent = nullptr);
    void setError(const QString& text);
    // A failed call's text, put through the error normaliser.
    void setFailure(const QString& failure);
    void setSuccess(const QString& text);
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

    QString error_, success_;
    Banner errorBanner_, successBanner_;
};
