#include "InvitationsPanel.h"
#include "TimeScale.h"

#include "TeamParts.h"
#include "TeamRules.h"
#include "core/Formats.h"
#include "service/PortfolioOperations.h"
#include "service/Reply.h"
#include "service/RoleOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kCreated = 4, kLink = 5;

QList<RecordColumn> columns(const QString* copied) {
    auto date = [](const char* key) {
        return [key](const QJsonObject& i) {
            const QString t = i.value(key).toString();
            return t.isEmpty() ? QStringLiteral("—") : formats::dateTime(t);
        };
    };
    return {RecordColumn::of("Email", "email"),
            RecordColumn::computed(
                "Role",
                [](const QJsonObject& i) {
                    const QString r = i.value("role_name").toString(i.value("role").toString());
                    return r.isEmpty() ? QStringLiteral("—") : r;
                },
                120),
            RecordColumn::computed(
                "Status", [](const QJsonObject& i) { return team_rules::invitationStatus(i); }, 110)
                .toned([](const QJsonObject& i) {
                    const QString s = team_rules::invitationStatus(i);
                    return s == "Pending"    ? QStringLiteral("info")
                           : s == "Accepted" ? QStringLiteral("good")
                           : s == "Expired"  ? QStringLiteral("warn")
                                             : QStringLiteral("muted");
                }),
            RecordColumn::computed("Expires", date("expires_at"), 140),
            RecordColumn::computed("Created", date("created_at"), 140),
            RecordColumn::computed(
                "Accept Link",
                [copied](const QJsonObject& i) {
                    if (i.value("token").toString().isEmpty()) return QStringLiteral("—");
                    // Without a public address the mail gives only the code, which can be copied too.
                    if (i.value("accept_url").toString().isEmpty())
                        return i.value("token").toString() == *copied ? QStringLiteral("Copied ✓")
                                                                      : QStringLiteral("Copy code");
                    return i.value("token").toString() == *copied ? QStringLiteral("Copied ✓")
                                                                  : QStringLiteral("Open · Copy link");
                },
                130)
                .emphasised(), // a click opens the row's menu with "Open link" and "Copy link"
            team_parts::menuColumn()};
}
} // namespace

InvitationsPanel::InvitationsPanel(AppContext& app, StatusBanners* banners, QWidget* parent)
    : QWidget(parent), app_(app), banners_(banners) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    QVBoxLayout* sb = nullptr;
    v->addWidget(
        team_parts::section("Send Invitation", "Invite a user by email and assign a role", nullptr, &sb), 0,
        Qt::AlignTop);
    auto* row = new QHBoxLayout;
    auto* emailBox = new QVBoxLayout;
    email_ = form::input("name@company.co.za", "inviteEmail");
    form::addField(emailBox, "Email Address", email_);
    auto* roleBox = new QVBoxLayout;
    role_ = new QComboBox;
    role_->setObjectName("inviteRole");
    role_->setMinimumHeight(40);
    role_->setPlaceholderText("Loading roles…");
    form::addField(roleBox, "Assigned Role", role_);
    send_ = form::primary("Send Invite");
    send_->setObjectName("sendInvite");
    row->addLayout(emailBox, 2);
    row->addLayout(roleBox, 1);
    row->addWidget(send_, 0, Qt::AlignBottom);
    sb->addLayout(row);
    connect(email_, &QLineEdit::textChanged, this, &InvitationsPanel::refreshSend);
    connect(role_, &QComboBox::currentIndexChanged, this, &InvitationsPanel::refreshSend);
    connect(email_, &QLineEdit::returnPressed, send_, &QPushButton::click);
    connect(send_, &QPushButton::clicked, this, &InvitationsPanel::send);

    QPushButton* reload = nullptr;
    QVBoxLayout* ib = nullptr;
    v->addWidget(team_parts::section("Pending Invitations", "All outstanding invitations", &reload, &ib), 0,
                 Qt::AlignTop);
    list_ = new RecordListView(columns(&copied_));
    list_->setObjectName("invitationsTable");
    list_->setEmptyText("No invitations found.");
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            portfolio_ops::getPortfolioInvitations(*app_.service, pid(), ctx, [done](const Reply& r) {
                done(r.withFallback("Failed to load invitations"));
            });
        },
        {"invitations", "data", "message"}, 0);
    list_->onLoaded([this](const Reply&) {
        emit changed();
        emit answered();
    });
    list_->onFailed([this](const QString& error) {
        banners_->setError(error);
        emit changed();
        emit answered();
    });
    auto open = [this](const QJsonObject& i) { team_parts::popUp(invitationMenu(i), list_); };
    connect(list_, &RecordListView::activated, this, open);
    connect(list_, &RecordListView::actionTriggered, this, [open](int, const QJsonObject& i) { open(i); });
    ib->addWidget(list_);
    connect(reload, &QPushButton::clicked, list_, &RecordListView::reload);

    QPushButton* reloadRoles = nullptr;
    v->addWidget(
        team_parts::section("Available Roles", "Roles defined for this portfolio", &reloadRoles, &rolesBox_),
        0, Qt::AlignTop);
    connect(reloadRoles, &QPushButton::clicked, this, &InvitationsPanel::loadRoles);
    v->addStretch();
    refreshSend();
}

qint64 InvitationsPanel::pid() const {
    return app_.session->portfolioId();
}

bool InvitationsPanel::manager() const {
    return team_rules::canManage(team_rules::currentRole(app_.session->portfolio(), app_.session->user()));
}

void InvitationsPanel::load() {
    list_->restart();
    loadRoles();
}

// In a narrow window the creation time and the link column give way; the row's menu keeps the link.
void InvitationsPanel::resizeEvent(QResizeEvent* event) {
    const bool narrow = width() < 900;
    list_->table()->setColumnHidden(kCreated, narrow);
    list_->table()->setColumnHidden(kLink, narrow);
    QWidget::resizeEvent(event);
}

void InvitationsPanel::refreshSend() {
    send_->setText("Send Invite");
    send_->setEnabled(manager() && !email_->text().trimmed().isEmpty() && role_->currentData().isValid());
}

void InvitationsPanel::loadRoles() {
    rolesLoading_ = true;
    showRoles();
    // A failure leaves the choice empty, unreported.
    role_ops::getRoles(*app_.service, pid(), this, [this](const Reply& r) {
        rolesLoading_ = false;
        if (r) roles_ = r.list({"items", "roles"});
        const QVariant chosen = role_->currentData();
        role_->clear();
        for (const QJsonValue& v : roles_)
            role_->addItem(form::menuText(v.toObject().value("name").toString()),
                           v.toObject().value("id").toInteger());
        const int keep = role_->findData(chosen);
        role_->setCurrentIndex(keep >= 0 ? keep : roles_.isEmpty() ? -1 : 0);
        role_->setPlaceholderText("Select role");
        showRoles();
        refreshSend();
        emit answered();
    });
}

void InvitationsPanel::showRoles() {
    while (QLayoutItem* item = rolesBox_->count() > 1 ? rolesBox_->takeAt(1) : nullptr) {
        delete item->widget();
        delete item;
    }
    if (rolesLoading_) return rolesBox_->addWidget(form::text(" Loading roles…", "muted"));
    if (roles_.isEmpty()) return rolesBox_->addWidget(form::text("No roles found.", "muted"));
    for (const QJsonValue& v : roles_) {
        const QJsonObject role = v.toObject();
        auto* line = new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 4, 0, 4);
        auto* name = form::text(role.value("name").toString(), "fieldLabel");
        name->setTextFormat(Qt::PlainText);
        h->addWidget(name);
        if (role.value("is_default").toBool() || role.value("is_default").toInt() == 1)
            h->addWidget(form::text("Default", "chip"));
        auto* description = form::text(role.value("description").toString(), "muted");
        description->setTextFormat(Qt::PlainText);
        h->addWidget(description, 1);
        rolesBox_->addWidget(line);
    }
}

QMenu* InvitationsPanel::invitationMenu(const QJsonObject& invitation) {
    auto* menu = new QMenu(this);
    menu->setObjectName("invitationMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString url = invitation.value("accept_url").toString();
    QAction* open = menu->addAction("Open link");
    open->setEnabled(!url.isEmpty());
    connect(open, &QAction::triggered, this, [url] { QDesktopServices::openUrl(QUrl(url)); });
    QAction* copy = menu->addAction("Copy link");
    copy->setEnabled(!url.isEmpty());
    connect(copy, &QAction::triggered, this, [this, invitation] { copyLink(invitation, "accept_url"); });
    QAction* code = menu->addAction("Copy code");
    code->setEnabled(!invitation.value("token").toString().isEmpty());
    connect(code, &QAction::triggered, this, [this, invitation] { copyLink(invitation, "token"); });
    const QString status = team_rules::invitationStatus(invitation);
    if (status == "Revoked" || status == "Accepted") return menu; // nothing more to do with it
    menu->addSeparator();
    const bool usable = manager() && !busy_.contains(invitation.value("token").toString());
    for (const bool resend : {true, false}) {
        QAction* a = menu->addAction(resend ? "Resend Invitation" : "Revoke Invitation");
        a->setEnabled(usable);
        connect(a, &QAction::triggered, this, [this, invitation, resend] { act(invitation, resend); });
    }
    return menu;
}

void InvitationsPanel::copyLink(const QJsonObject& invitation, const QString& field) {
    QApplication::clipboard()->setText(invitation.value(field).toString());
    copied_ = invitation.value("token").toString();
    list_->table()->viewport()->update();
    QTimer::singleShot(timing::scaled(1500), this, [this] {
        copied_.clear();
        list_->table()->viewport()->update();
    });
}

void InvitationsPanel::act(const QJsonObject& invitation, bool resend) {
    const QString token = invitation.value("token").toString();
    busy_.insert(token);
    auto done = [this, resend, token](const Reply& result) {
        QTimer::singleShot(300, this, [this, token] { busy_.remove(token); });
        const Reply r =
            result.withFallback(resend ? "Failed to resend invitation" : "Failed to revoke invitation");
        if (!r) return banners_->setError(r.error);
        if (resend) return banners_->showDelivery(r);
        QJsonArray rows = list_->records();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject row = rows.at(i).toObject();
            if (row.value("token").toString() != token) continue;
            row.insert("revoked_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
            rows.replace(i, row);
        }
        list_->showRecords(rows);
        emit changed();
        banners_->setSuccess("Invitation revoked successfully");
    };
    if (resend)
        portfolio_ops::resendInvitation(*app_.service, token, this, done);
    else
        portfolio_ops::revokeInvitation(*app_.service, token, this, done);
}

void InvitationsPanel::send() {
    send_->setEnabled(false);
    send_->setText("Sending…");
    const QJsonObject body{{"email", email_->text().trimmed()},
                           {"role_id", role_->currentData().toLongLong()}};
    portfolio_ops::inviteUserToPortfolio(*app_.service, pid(), body, this, [this](const Reply& result) {
        const Reply r = result.withFallback("Failed to send invitation");
        if (r) {
            banners_->showDelivery(r);
            email_->clear();
            list_->reload();
        } else {
            banners_->setError(r.error);
        }
        refreshSend();
    });
}
