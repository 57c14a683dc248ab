#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"

#include <QHash>
#include <QJsonObject>
#include <QWidget>

class EmployeeProfileSections;
class EmployeeStructureFields;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QStackedWidget;
class StatusBanners;

// What the add sheet and the add page collect: contact, payroll structure, employment and tax
// references, and the profile sections. The sheet shows it in two steps, the page at once.
class EmployeeAddForm : public QWidget {
    Q_OBJECT
public:
    enum Mode { Sheet, Page };
    EmployeeAddForm(AppContext& app, Mode mode, QWidget* parent = nullptr);
    // Every field as text (the saving rule reads them), the structure's ids beside.
    QJsonObject values() const;
    QJsonObject body() const;
    void setText(const QString& key, const QString& text);
    QString text(const QString& key) const;
    void reset();
    EmployeeStructureFields* structure() const { return structure_; }
    EmployeeProfileSections* profile() const { return profile_; }
    // The sheet's steps (1 or 2); the page has one.
    int step() const;
    void setStep(int step);
    QWidget* stepPage(int step) const;
    // A refused save's text: the first field error the service named, else the reply's text.
    static QString refusal(const Reply& reply);

signals:
    void failed(const QString& error);
    void succeeded(const QString& text);

private:
    QWidget* card(const QString& title, const QString& line = {});
    QLineEdit* field(QLayout* layout, const QString& key, const QString& label,
                     const QString& placeholder = {});

    AppContext& app_;
    Mode mode_;
    QHash<QString, QLineEdit*> texts_;
    QDateEdit* start_;
    QComboBox* status_;
    EmployeeStructureFields* structure_;
    EmployeeProfileSections* profile_;
    QStackedWidget* steps_ = nullptr;
    QList<QWidget*> pages_;
};
