#include "SettingsScreen.h"

#include "SettingsForm.h"
#include "nav/Router.h"
#include "service/ServiceClient.h"
#include "service/SettingsOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/StateView.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

const QList<SettingsScreen::Category>& SettingsScreen::categories() {
    static const QList<Category> list{
        {"company", "Company", "Basic company profile & defaults."},
        {"invoice", "Invoice", "Numbering, templates & automation."},
        {"tax", "Tax", "Rates and registration details."},
        {"notification", "Notifications", "Email / SMS & reminder toggles."},
        {"payroll", "Payroll", "Automation, actors, and scheduled payroll runs."},
        {"security", "Security", "Session, 2FA & restrictions."},
        {"integration", "Integrations", "Connected services & API keys."},
    };
    return list;
}

QString SettingsScreen::tabOf(const QString& queryTab) {
    for (const Category& c : categories())
        if (c.key == queryTab) return c.key;
    return "company";
}

namespace {
const SettingsScreen::Category& categoryOf(const QString& key) {
    for (const SettingsScreen::Category& c : SettingsScreen::categories())
        if (c.key == key) return c;
    return SettingsScreen::categories().first();
}
} // namespace

SettingsScreen::SettingsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("settingsScreen");
    auto* page = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* words = new QVBoxLayout;
    words->addWidget(form::heading("Settings"));
    words->addWidget(form::line("Manage operational & platform configuration for this portfolio."));
    top->addLayout(words, 1);
    for (const auto& [text, name] :
         {std::pair{"Export", "exportButton"}, {"Import", "importButton"}, {"Reset", "resetButton"}}) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        top->addWidget(b, 0, Qt::AlignTop);
        if (QString(text) == "Export")
            connect(b, &QPushButton::clicked, this, [this] {
                const QString path = QFileDialog::getSaveFileName(
                    this, "Export settings", exportFileName(app_.session->portfolioId()), "JSON (*.json)");
                if (!path.isEmpty()) exportTo(path);
            });
        else if (QString(text) == "Import")
            connect(b, &QPushButton::clicked, this, [this] {
                const QString path =
                    QFileDialog::getOpenFileName(this, "Import settings", {}, "JSON (*.json)");
                if (!path.isEmpty()) importFrom(path);
            });
        else
            connect(b, &QPushButton::clicked, this, &SettingsScreen::reset);
    }
    page->addLayout(top);

    tabs_ = new QTabBar;
    tabs_->setObjectName("settingsTabs");
    tabs_->setExpanding(false);
    for (const Category& c : categories())
        tabs_->addTab(c.title);
    page->addWidget(tabs_);

    auto* card = form::card();
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 16, 20, 16);
    title_ = form::heading({});
    description_ = form::line({});
    v->addWidget(title_);
    v->addWidget(description_);
    state_ = new StateView;
    connect(state_, &StateView::retryRequested, this, &SettingsScreen::load);
    v->addWidget(state_);
    empty_ = form::line("No settings found for this group yet.");
    empty_->setObjectName("settingsEmpty");
    v->addWidget(empty_);
    form_ = new SettingsForm;
    v->addWidget(form_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    reload_ = new QPushButton("Reload");
    reload_->setObjectName("reloadButton");
    connect(reload_, &QPushButton::clicked, this, &SettingsScreen::load);
    save_ = form::primary("Save");
    save_->setObjectName("saveButton");
    connect(save_, &QPushButton::clicked, this, &SettingsScreen::save);
    buttons->addWidget(reload_);
    buttons->addWidget(save_);
    v->addLayout(buttons);
    page->addWidget(card);
    page->addStretch();

    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        const QString key = categories().value(i).key;
        if (key == tab_) return;
        // The location names the tab; the screen made for it opens that tab.
        Location here = app_.router->current();
        here.query.removeAllQueryItems("tab");
        here.query.addQueryItem("tab", key);
        app_.router->replace(here.toString());
    });
    connect(app_.session, &AuthSession::portfolioChanged, this, &SettingsScreen::load);
    open(tabOf(args.location.queryValue("tab")));
}

void SettingsScreen::open(const QString& tab) {
    if (tab == tab_) return;
    tab_ = tab;
    const Category& c = categoryOf(tab);
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(int(categories().indexOf(c)));
    title_->setText(c.title + " Settings");
    description_->setText(c.description);
    load();
}

void SettingsScreen::load() {
    const int asked = ++asked_;
    form_->hide();
    empty_->hide();
    save_->setEnabled(false);
    state_->showLoading("Loading...");
    settings_ops::getCategory(
        *app_.service, app_.session->portfolioId(), tab_, this, [this, asked](const Reply& r) {
            if (asked != asked_) return;
            markReady();
            // A category never saved may be answered "Setting not found": no values, no failure.
            if (!r && r.status != 404) {
                state_->showError(r.errorOr("Unable to load settings"));
                app_.notices->notify("Load failed", r.errorOr("Unable to load settings"),
                                     Notices::Variant::Destructive);
                return;
            }
            state_->hide();
            form_->show(r.payload.value("settings").toObject(), r.payload.value("definitions").toArray());
            form_->setVisible(!form_->isEmpty());
            empty_->setVisible(form_->isEmpty());
            save_->setEnabled(!form_->isEmpty());
        });
}

void SettingsScreen::save() {
    const Category& c = categoryOf(tab_);
    save_->setEnabled(false);
    save_->setText("Saving...");
    form_->showErrors({});
    settings_ops::updateCategory(*app_.service, app_.session->portfolioId(), tab_, form_->values(), this,
                                 [this, c](const Reply& r) {
                                     save_->setEnabled(true);
                                     save_->setText("Save");
                                     if (!r) {
                                         form_->showErrors(r.fieldErrors);
                                         app_.notices->notify("Save failed", r.errorOr("Unable to save"),
                                                              Notices::Variant::Destructive);
                                         return;
                                     }
                                     app_.notices->notify("Saved", c.title + " updated successfully.");
                                 });
}

void SettingsScreen::exportTo(const QString& path) {
    settings_ops::exportSettings(
        *app_.service, app_.session->portfolioId(), this, [this, path](const Reply& r) {
            QFile file(path);
            if (!r || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                app_.notices->notify("Export failed", r ? file.errorString() : r.errorOr("Unable to export"),
                                     Notices::Variant::Destructive);
                return;
            }
            // Two spaces to a level (Qt writes four): only the indentation changes, never a value.
            for (const QByteArray& line :
                 QJsonDocument(r.payload).toJson(QJsonDocument::Indented).split('\n')) {
                qsizetype lead = 0;
                while (lead < line.size() && line[lead] == ' ')
                    ++lead;
                file.write(QByteArray(lead / 2, ' ') + line.mid(lead) + '\n');
            }
            app_.notices->notify("Exported", "Settings JSON downloaded.");
        });
}

void SettingsScreen::importFrom(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        app_.notices->notify("Import failed", file.errorString(), Notices::Variant::Destructive);
        return;
    }
    settings_ops::importSettings(
        *app_.service, app_.session->portfolioId(), file.readAll(), QFileInfo(path).fileName(), this,
        [this](const Reply& r) {
            if (!r) {
                // Nothing was applied: name every refused key.
                QStringList refused;
                for (auto it = r.fieldErrors.begin(); it != r.fieldErrors.end(); ++it)
                    refused << it.key() + ": " +
                                   (it.value().isArray() ? it.value().toArray().first().toString()
                                                         : it.value().toString());
                app_.notices->notify("Import failed",
                                     r.errorOr("Unable to import") +
                                         (refused.isEmpty() ? "" : "\n" + refused.join("\n")),
                                     Notices::Variant::Destructive);
                return;
            }
            app_.notices->notify("Imported", "Settings imported successfully.");
            load();
        });
}

void SettingsScreen::reset() {
    const Category& c = categoryOf(tab_);
    ConfirmDialog::ask(this, "Reset " + c.title + " settings",
                       "Reset the " + c.title + " settings to their defaults? This cannot be undone.",
                       "Reset", [this, c](ConfirmDialog::Done done) {
                           settings_ops::resetSettings(*app_.service, app_.session->portfolioId(), c.key,
                                                       this, [this, done](const Reply& r) {
                                                           if (!r) {
                                                               done(r.errorOr("Unable to reset"));
                                                               return;
                                                           }
                                                           done({});
                                                           app_.notices->notify(
                                                               "Reset", "Settings reset to defaults.");
                                                           load();
                                                       });
                       });
}
