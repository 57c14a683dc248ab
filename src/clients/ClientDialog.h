#pragma once
#include "app/AppContext.h"
#include "service/ServiceResult.h"

#include <QDialog>
#include <QHash>
#include <QJsonObject>

class QLabel;
class QPushButton;
class QStackedWidget;

// The client dialog in its two uses: `NewClientDialog` ("Add New Client")
// hands the created client to its caller; `ClientEditDialog` hands the client
// merged with the form. Four steps with a side panel of step dots.
class ClientDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    ClientDialog(AppContext& app, Mode mode, const QJsonObject& client = {}, QWidget* parent = nullptr);

    void setField(const QString& field, const QString& value);
    QString field(const QString& field) const;
    int step() const;
    bool canGoOn() const;
    void next();
    void back();
    void submit();
    QString error() const;

signals:
    void created(const QJsonObject& client);
    void updated(const QJsonObject& client);

private:
    QWidget* page(const QString& title, const QList<std::tuple<QString, QString, bool>>& fields);
    QJsonObject formValues() const;
    void load(const QJsonObject& values);
    void showStep(int index);
    void setError(const QString& text);
    void finished(const ServiceResult& r);

    AppContext& app_;
    Mode mode_;
    QJsonObject client_;
    QHash<QString, QWidget*> inputs_;
    QStackedWidget* steps_;
    QLabel* stepLabel_;
    QList<QLabel*> dots_;
    QLabel* error_;
    QPushButton *back_, *next_, *save_;
    bool busy_ = false;
};

// The names other screens use for the dialog's two uses.
class NewClientDialog : public ClientDialog {
    Q_OBJECT
public:
    explicit NewClientDialog(AppContext& app, QWidget* parent = nullptr)
        : ClientDialog(app, Mode::Create, {}, parent) {}
};

class ClientEditDialog : public ClientDialog {
    Q_OBJECT
public:
    ClientEditDialog(AppContext& app, const QJsonObject& client, QWidget* parent = nullptr)
        : ClientDialog(app, Mode::Edit, client, parent) {}
};

// The header's "Add" → "Client": the new-client dialog, then the client's screen.
void openNewClient(AppContext& app, QWidget* window);
