#pragma once
#include "documents/PdfRequest.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>

class DocumentView;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class StatusBanners;
namespace form {
class PasswordField;
}

// "/billing/invoice-pdf-test": sends a fixed sample invoice to the HTML-to-PDF service and shows
// what went out and what came back. The key typed here lives only in this screen's memory.
class PdfTestScreen : public Screen {
    Q_OBJECT
public:
    explicit PdfTestScreen(const ScreenArgs& args);

    enum class Output { Download, Open };
    void testHealth();
    void generate(Output output);
    bool isBusy() const { return busy_; }
    QString healthBadge() const;
    QString healthMessage() const;
    QByteArray payload() const { return payloadBytes_; } // the body last sent, as sent
    QString payloadSize() const;
    // The "Last Request" panel: "state", "Type", "Method", "URL", "Started", "Status", "Detail".
    QString last(const QString& field) const;
    StatusBanners* banners() const { return banners_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildPreview();
    QWidget* buildRequestPanel();
    QLineEdit* field(const QString& value, const QString& objectName);
    void applyPreset();
    void refresh();
    void renderPreview();
    void started(const QString& type, const QString& method, const QString& url, const QString& detail);
    void ended(const QString& state, int status, const QString& detail);
    void delivered(const pdf_request::Result& r, Output output);
    void failed(const QString& message);
    QString downloadName() const;
    void save(const pdf_request::Result& r, const QString& savedText);

    AppContext& app_;
    QBoxLayout* columns_ = nullptr;
    QLineEdit* endpoint_ = nullptr;
    form::PasswordField* key_ = nullptr;
    QLabel* healthAddress_ = nullptr;
    QLineEdit *fileName_ = nullptr, *number_ = nullptr, *issued_ = nullptr, *due_ = nullptr;
    QComboBox* preset_ = nullptr;
    QLineEdit *primary_ = nullptr, *accent_ = nullptr, *title_ = nullptr, *subtitle_ = nullptr,
              *footer_ = nullptr, *payment_ = nullptr;
    QCheckBox *badge_ = nullptr, *showPayment_ = nullptr;
    QPushButton *health_ = nullptr, *download_ = nullptr, *open_ = nullptr;
    QLabel *healthBadge_ = nullptr, *healthMessage_ = nullptr;
    QPlainTextEdit* payload_ = nullptr;
    QLabel* payloadSize_ = nullptr;
    QByteArray payloadBytes_;
    QHash<QString, QLabel*> last_;
    StatusBanners* banners_ = nullptr;
    QWidget* previewBox_ = nullptr;
    DocumentView* preview_ = nullptr;
    QTimer* previewTimer_ = nullptr;
    bool busy_ = false;
};
