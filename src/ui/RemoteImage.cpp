#include "RemoteImage.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

RemoteImage::RemoteImage(QNetworkAccessManager* network, int size, const QPixmap& fallback, QWidget* parent)
    : QLabel(parent), network_(network), size_(size), fallback_(fallback) {
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    setPixmap(fallback_);
}

void RemoteImage::load(const QString& url) {
    loaded_ = false;
    setPixmap(fallback_);
    if (url.isEmpty()) return;
    QNetworkReply* reply = network_->get(QNetworkRequest(QUrl(url)));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        QPixmap picture;
        if (reply->error() != QNetworkReply::NoError || !picture.loadFromData(reply->readAll())) return;
        const qreal dpr = devicePixelRatioF();
        picture = picture.scaled(QSize(size_, size_) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(dpr);
        setPixmap(picture);
        loaded_ = true;
    });
}
