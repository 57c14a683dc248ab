#pragma once
#include <QLabel>
#include <QPointer>

class QNetworkAccessManager;

// A picture fetched from an address (a logo, an avatar). Until it arrives, and
// when it cannot be had, the fall-back mark shows instead; nothing is reported.
class RemoteImage : public QLabel {
    Q_OBJECT
public:
    RemoteImage(QNetworkAccessManager* network, int size, const QPixmap& fallback, QWidget* parent = nullptr);
    void load(const QString& url);
    bool loaded() const { return loaded_; }

private:
    QNetworkAccessManager* network_;
    int size_;
    QPixmap fallback_;
    bool loaded_ = false;
};
