#pragma once
#include "nav/AppContext.h"
#include "ui/StepFormDialog.h"

#include <QJsonObject>

struct Reply;

// The client dialog in its two uses: `NewClientDialog` ("Add New Client")
// hands the created client to its caller; `ClientEditDialog` hands the client
// merged with the form. Four steps declared as fields.
class ClientDialog : public StepFormDialog {
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    ClientDialog(AppContext& app, Mode mode, const QJsonObject& client = {}, QWidget* parent = nullptr);

signals:
    void created(const QJsonObject& client);
    void updated(const QJsonObject& client);

private:
    void save(QJsonObject form);
    void finished(const Reply& r, const QJsonObject& form);

    AppContext& app_;
    Mode mode_;
    QJsonObject client_;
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
