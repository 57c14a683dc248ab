#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class SignaturePad;

// "Employer Signatures": a signature added with its name, position, whether it is the default,
// and an image drawn on the pad or uploaded (PNG or JPEG up to 2 MB, checked again by the service).
class EmployerSignatureDialog : public DialogFrame {
    Q_OBJECT
public:
    EmployerSignatureDialog(AppContext& app, QWidget* parent = nullptr);
    QLineEdit* name() const { return name_; }
    QLineEdit* position() const { return position_; }
    QCheckBox* isDefault() const { return default_; }
    SignaturePad* pad() const { return pad_; }
    // Reads an image file for the upload method; the error text, or "" when it was taken.
    QString useImageFile(const QString& path);
    void save();

signals:
    void saved();

private:
    AppContext& app_;
    QLineEdit *name_, *position_;
    QCheckBox* default_;
    QRadioButton *draw_, *upload_;
    SignaturePad* pad_;
    QLabel* preview_;
    QString uploaded_;
    QPushButton* add_;
};
