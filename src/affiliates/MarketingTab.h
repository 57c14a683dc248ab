#pragma once
#include <QJsonArray>
#include <QWidget>

struct AppContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The pictures to share (open, save, copy their address) and the builder of a tagged address
// for one of the user's codes.
class MarketingTab : public QWidget {
    Q_OBJECT
public:
    explicit MarketingTab(AppContext& app, QWidget* parent = nullptr);
    // The user's links, newest first: the builder offers their codes, the newest chosen first.
    void setLinks(const QJsonArray& links);
    QString generatedLink() const;
    void chooseCode(const QString& code);
    void setTag(const QString& name, const QString& value);
    static QStringList pictureNames();
    QString pictureAddress(const QString& name) const;
    void savePicture(const QString& name, const QString& path);

private:
    void rebuild();
    AppContext& app_;
    QJsonArray links_;
    QComboBox* code_;
    QList<QLineEdit*> tags_;
    QLineEdit* generated_;
    QStackedWidget* builder_;
};
