#pragma once
#include "app/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPlainTextEdit;
class QPushButton;
class QWebEngineView;
class StatusBanners;
namespace form {
class PasswordField;
}

// "/billing/invoice-pdf-test": a bench for the HTML-to-PDF service. The invoice built
// from the fields is previewed beside the form and sent to the service on demand. The
// key lives only in this screen's memory.
class PdfTestScreen : public Screen {
    Q_OBJECT
public:
    explicit PdfTestScreen(const ScreenArgs& args);
    // The test document for the fields as they are now.
    QString documentHtml() const;
    QString healthAddress() const;
    void checkHealth();
    void generate(bool open);
    QString lastState() const { return state_; }

private:
    void refreshPreview();
    void applyPreset();
    void setState(const QString& state, const QString& detail);

    QNetworkAccessManager* network_;
    StatusBanners* banners_;
    QLineEdit *endpoint_, *fileName_, *number_, *issued_, *due_, *primary_, *accent_, *title_, *subtitle_, *footer_,
        *instructions_;
    form::PasswordField* key_;
    QComboBox* preset_;
    QCheckBox *badge_, *showInstructions_;
    QLabel *healthLine_, *healthBadge_, *healthMessage_, *payloadSize_, *lastRequest_;
    QPlainTextEdit* payload_;
    QPushButton *download_, *openButton_;
    QWebEngineView* preview_;
    QString state_ = "idle";
    bool busy_ = false;
};
