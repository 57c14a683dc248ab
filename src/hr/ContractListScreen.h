#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonObject>

class QPushButton;
class QTabBar;
class RecordListView;
class StatusBanners;
class SignatoryChooser;

// "/hr/contracts": contracts to employees and to clients in two tabs; each row is viewed, sent for
// signing with an employer signature, downloaded unsigned or signed, e-mailed and deleted.
class ContractListScreen : public Screen {
    Q_OBJECT
public:
    explicit ContractListScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    // "employee" or "client".
    void showAudience(const QString& audience);
    SignatoryChooser* sendForSigning(const QJsonObject& contract);
    void download(const QJsonObject& contract, bool signedCopy);
    void showDetails(const QJsonObject& contract);
    // The signing link last sent for a contract in this session (the service answers it only once).
    QString signLink(qint64 contractId) const { return links_.value(contractId); }

private:
    void rowMenu(const QJsonObject& contract);
    void askDelete(const QJsonObject& contract);
    AppContext& app_;
    QString audience_ = "employee";
    QHash<qint64, QString> links_;
    QTabBar* tabs_;
    QPushButton* add_;
    RecordListView* list_;
    StatusBanners* banners_;
};
