#include "MarketingTab.h"

#include "ReferralRules.h"
#include "nav/AppContext.h"
#include "service/ServiceClient.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QStringList kTagNames = {"utm_source", "utm_medium", "utm_campaign"};
const QStringList kTagHints = {"e.g. facebook", "e.g. social", "e.g. launch"};
} // namespace

MarketingTab::MarketingTab(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName("marketingTab");
    auto* v = new QVBoxLayout(this);
    QFrame* pictures = form::card();
    auto* pv = new QVBoxLayout(pictures);
    pv->addWidget(form::text("Marketing Materials", "cardTitle"));
    pv->addWidget(
        form::line("Downloadable marketing assets you can share with partners and social channels."));
    auto* grid = new QGridLayout;
    int i = 0;
    for (const QString& name : pictureNames()) {
        auto* box = new QVBoxLayout;
        box->addWidget(form::text(name));
        auto* buttons = new QHBoxLayout;
        auto* open = new QPushButton("Open");
        auto* save = new QPushButton("Download");
        auto* copy = new QPushButton("Copy");
        open->setObjectName("openPicture" + QString::number(i + 1));
        save->setObjectName("downloadPicture" + QString::number(i + 1));
        copy->setObjectName("copyPicture" + QString::number(i + 1));
        connect(open, &QPushButton::clicked, this,
                [this, name] { QDesktopServices::openUrl(QUrl(pictureAddress(name))); });
        connect(save, &QPushButton::clicked, this, [this, name] {
            const QString path =
                QFileDialog::getSaveFileName(this, "Download", name, "JPEG pictures (*.jpg)");
            if (!path.isEmpty()) savePicture(name, path);
        });
        connect(copy, &QPushButton::clicked, this, [this, name] {
            QApplication::clipboard()->setText(pictureAddress(name));
            app_.notices->notify("Copied", "Link copied to clipboard");
        });
        for (QPushButton* b : {open, save, copy})
            buttons->addWidget(b);
        buttons->addStretch();
        box->addLayout(buttons);
        grid->addLayout(box, i / 2, i % 2);
        ++i;
    }
    pv->addLayout(grid);
    v->addWidget(pictures);

    QFrame* builderCard = form::card();
    auto* bv = new QVBoxLayout(builderCard);
    bv->addWidget(form::text("Build a shareable link", "cardTitle"));
    builder_ = new QStackedWidget;
    builder_->addWidget(
        form::line("No links yet. Create one from the Links tab to start generating marketing URLs."));
    auto* fields = new QWidget;
    auto* fv = new QVBoxLayout(fields);
    fv->setContentsMargins(0, 0, 0, 0);
    code_ = new QComboBox;
    code_->setObjectName("linkCode");
    code_->setPlaceholderText("Select code");
    connect(code_, &QComboBox::currentIndexChanged, this, &MarketingTab::rebuild);
    form::addField(fv, "Link code", code_);
    auto* tagRow = new QHBoxLayout;
    for (int t = 0; t < kTagNames.size(); ++t) {
        auto* edit = form::input(kTagHints[t], kTagNames[t]);
        connect(edit, &QLineEdit::textChanged, this, &MarketingTab::rebuild);
        tags_ << edit;
        auto* column = new QVBoxLayout;
        column->addWidget(form::fieldLabel(kTagNames[t]));
        column->addWidget(edit);
        tagRow->addLayout(column, 1);
    }
    fv->addLayout(tagRow);
    auto* generatedRow = new QHBoxLayout;
    generated_ = form::input({}, "generatedLink");
    generated_->setReadOnly(true);
    auto* copy = new QPushButton("Copy");
    copy->setObjectName("copyGenerated");
    connect(copy, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(generated_->text());
        app_.notices->notify("Copied", "Link copied to clipboard");
    });
    generatedRow->addWidget(generated_, 1);
    generatedRow->addWidget(copy);
    fv->addWidget(form::fieldLabel("Generated link"));
    fv->addLayout(generatedRow);
    builder_->addWidget(fields);
    bv->addWidget(builder_);
    v->addWidget(builderCard);
    v->addStretch();
}

QStringList MarketingTab::pictureNames() {
    return {"Marketing 1.jpg", "Marketing 2.jpg", "Marketing 3.jpg", "Marketing 4.jpg", "Marketing 5.jpg"};
}

QString MarketingTab::pictureAddress(const QString& name) const {
    return app_.service->getBaseUrl() + "/assets/marketing/" +
           QString::fromLatin1(QUrl::toPercentEncoding(name));
}

void MarketingTab::savePicture(const QString& name, const QString& path) {
    QNetworkReply* reply = app_.service->network()->get(QNetworkRequest(QUrl(pictureAddress(name))));
    connect(reply, &QNetworkReply::finished, this, [this, reply, path] {
        reply->deleteLater();
        const QByteArray bytes = reply->readAll();
        QFile file(path);
        if (reply->error() != QNetworkReply::NoError || bytes.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size()) {
            app_.notices->notify("Download unavailable",
                                 "We could not save the picture. The Open button still shows it.",
                                 Notices::Variant::Destructive);
            return;
        }
        app_.notices->notify("Download", "Saved as " + path);
    });
}

void MarketingTab::setLinks(const QJsonArray& links) {
    const QString chosen = code_->currentText();
    links_ = links;
    const QSignalBlocker block(code_);
    code_->clear();
    for (const QJsonValue& l : links)
        code_->addItem(l.toObject().value("code").toString());
    builder_->setCurrentIndex(links.isEmpty() ? 0 : 1);
    const int kept = code_->findText(chosen);
    code_->setCurrentIndex(kept >= 0 ? kept : (links.isEmpty() ? -1 : 0)); // the newest link first
    rebuild();
}

void MarketingTab::chooseCode(const QString& code) {
    code_->setCurrentIndex(code_->findText(code));
}

void MarketingTab::setTag(const QString& name, const QString& value) {
    const int i = int(kTagNames.indexOf(name));
    if (i >= 0) tags_[i]->setText(value);
}

QString MarketingTab::generatedLink() const {
    return generated_->text();
}

void MarketingTab::rebuild() {
    const int index = code_->currentIndex();
    if (index < 0 || index >= links_.size()) return generated_->clear();
    const QJsonObject link = links_.at(index).toObject();
    referral_rules::Tags tags;
    for (int t = 0; t < kTagNames.size(); ++t)
        tags.append({kTagNames[t], tags_[t]->text()});
    generated_->setText(referral_rules::shareableAddress(link.value("code").toString(),
                                                         link.value("destination_url").toString(),
                                                         referral_rules::linkBase(), tags));
}
