#include "EmployerSignatureDialog.h"

#include "SignaturePad.h"
#include "service/ContractOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

EmployerSignatureDialog::EmployerSignatureDialog(AppContext& app, QWidget* parent)
    : DialogFrame("Employer Signatures", parent), app_(app) {
    setObjectName("employerSignatureDialog");
    setSubtitle("Manage company signatures for contracts");
    auto* b = body();
    name_ = form::input("Full Name", "signatureName");
    form::addField(b, "Name", name_, true);
    placeFieldError("name", name_);
    position_ = form::input("Position/Title", "signaturePosition");
    form::addField(b, "Position", position_);
    default_ = new QCheckBox("Set as default signature");
    default_->setObjectName("signatureDefault");
    default_->setChecked(true);
    b->addWidget(default_);
    b->addWidget(form::text("Signature Method"));
    auto* methods = new QHBoxLayout;
    draw_ = new QRadioButton("Draw Signature");
    upload_ = new QRadioButton("Upload Image");
    draw_->setChecked(true);
    methods->addWidget(draw_);
    methods->addWidget(upload_);
    methods->addStretch();
    b->addLayout(methods);
    auto* stack = new QStackedWidget;
    auto* drawPage = new QWidget;
    auto* d = new QVBoxLayout(drawPage);
    d->setContentsMargins(0, 0, 0, 0);
    auto* drawHead = new QHBoxLayout;
    drawHead->addWidget(form::text("Draw Your Signature"), 1);
    auto* clear = form::link("Clear");
    drawHead->addWidget(clear);
    d->addLayout(drawHead);
    pad_ = new SignaturePad;
    connect(clear, &QPushButton::clicked, pad_, &SignaturePad::clear);
    d->addWidget(pad_);
    d->addWidget(form::line("Use your mouse or touch screen to draw your signature"));
    auto* uploadPage = new QWidget;
    auto* u = new QVBoxLayout(uploadPage);
    u->setContentsMargins(0, 0, 0, 0);
    auto* choose = new QPushButton("Upload Signature Image");
    u->addWidget(choose);
    u->addWidget(form::line("Maximum file size: 2MB. Supported formats: JPG, PNG"));
    preview_ = new QLabel;
    preview_->setObjectName("signaturePreview");
    u->addWidget(preview_);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, "Signature image", {}, "Images (*.png *.jpg *.jpeg)");
        if (path.isEmpty()) return;
        if (const QString why = useImageFile(path); !why.isEmpty()) setError(why);
    });
    stack->addWidget(drawPage);
    stack->addWidget(uploadPage);
    connect(upload_, &QRadioButton::toggled, stack, [stack](bool on) { stack->setCurrentIndex(on ? 1 : 0); });
    b->addWidget(stack);
    placeFieldError("signature_data_url", stack);
    auto* cancel = addButton("Cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    add_ = addButton("Add Signature", "primary");
    add_->setObjectName("addSignature");
    connect(add_, &QPushButton::clicked, this, &EmployerSignatureDialog::save);
}

QString EmployerSignatureDialog::useImageFile(const QString& path) {
    QFile f(path);
    if (f.size() > 2 * 1024 * 1024) return "Signature image must be less than 2MB";
    const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).name();
    if (type != "image/png" && type != "image/jpeg") return "Please upload an image file";
    if (!f.open(QIODevice::ReadOnly)) return "Failed to read image file";
    const QByteArray bytes = f.readAll();
    uploaded_ = "data:" + type + ";base64," + QString::fromLatin1(bytes.toBase64());
    QPixmap shown;
    shown.loadFromData(bytes);
    preview_->setPixmap(shown.scaledToHeight(60, Qt::SmoothTransformation));
    upload_->setChecked(true);
    setError({});
    return {};
}

void EmployerSignatureDialog::save() {
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) return setFieldErrors({{"name", "Name required"}});
    QJsonObject body{{"name", name}, {"position", position_->text().trimmed()}};
    if (default_->isChecked()) body.insert("is_default", true);
    const QString image = upload_->isChecked() ? uploaded_ : pad_->dataUrl();
    if (!image.isEmpty()) body.insert("signature_data_url", image);
    add_->setEnabled(false);
    add_->setText("Adding...");
    contract_ops::createEmployerSignature(*app_.service, app_.session->portfolioId(), body, this,
                                          [this](const Reply& r) {
                                              add_->setEnabled(true);
                                              add_->setText("Add Signature");
                                              if (!r) return showRefusal(r);
                                              emit saved();
                                              accept();
                                          });
}
