#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonArray>
#include <QJsonObject>

class QLabel;
class QLineEdit;
class QPushButton;
class RecordListView;
class StatusBanners;

// "Employee Documents": the upload form and the employee's filed documents, opened or saved
// from the service only by members who may read employees.
class EmployeeDocumentsTab : public DetailTab {
    Q_OBJECT
public:
    EmployeeDocumentsTab(AppContext& app, StatusBanners* banners, QWidget* parent = nullptr);
    // The employee's key, and the documents that came with the record (shown until loaded).
    void setEmployee(const QString& key, const QJsonArray& embedded);
    void load() override;
    // Picks the file to upload (the file dialog sets it too).
    void setFile(const QString& path);
    void setField(const QString& key, const QString& text);
    void upload();
    void remove(qint64 documentId, const std::function<void(const QString&)>& answered = {});
    RecordListView* list() const { return list_; }
    QString countText() const;

signals:
    void changed(); // uploaded or deleted: the employee reloads

private:
    void show(const QJsonArray& documents);
    void open(const QJsonObject& document);

    AppContext& app_;
    StatusBanners* banners_;
    QString key_, file_;
    QHash<QString, QLineEdit*> fields_;
    QLabel *count_, *fileLabel_;
    QPushButton* upload_;
    RecordListView* list_;
};
