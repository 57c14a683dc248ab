#include "AssistantPanel.h"

#include "AssistantRules.h"
#include "core/LocalStore.h"
#include "core/PublicFiles.h"
#include "nav/Router.h"
#include "service/AssistantOperations.h"
#include "service/ClientOperations.h"
#include "service/InvoiceOperations.h"
#include "service/ServiceClient.h"
#include "service/TaskOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/RemoteImage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

QPushButton* titleButton(const QString& text, const QString& tip) {
    auto* b = new QPushButton(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setObjectName("assistantTitleButton");
    return b;
}

// The round mark beside a message: the user's picture, else a figure; the assistant's own mark.
QWidget* mark(const QString& text, const QString& pictureUrl, QNetworkAccessManager* network) {
    QPixmap blank(28, 28);
    blank.fill(Qt::transparent);
    auto* label = new RemoteImage(network, 28, blank);
    label->setObjectName("assistantMark");
    label->setFixedSize(28, 28);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    if (!pictureUrl.isEmpty()) label->load(pictureUrl);
    return label;
}

} // namespace

AssistantPanel::AssistantPanel(AppContext& app, QWidget* parent) : QFrame(parent), app_(app) {
    setObjectName("assistantPanel");
    setAttribute(Qt::WA_StyledBackground);
    restyle();
    connect(app_.appearance, &Appearance::changed, this, &AssistantPanel::restyle);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTitleBar());
    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setProperty("role", "muted");
    status_->setContentsMargins(12, 6, 12, 0);
    status_->hide();
    column->addWidget(status_);
    pages_ = new QStackedWidget;
    pages_->addWidget(makeChat());
    pages_->addWidget(makeHistory());
    column->addWidget(pages_, 1);
    parent->installEventFilter(this);
    clear();
    setBusy(false, false);
    // A conversation belongs to one portfolio and user: another one starts afresh.
    connect(app_.session, &AuthSession::portfolioChanged, this, &AssistantPanel::clear);
    connect(app_.session, &AuthSession::changed, this, [this] {
        if (app_.session->user().value("id").toInteger() != userId_) clear();
    });
    resize(panelSize());
    move(assistant_rules::defaultPosition(panelSize(), windowSize()));
    hide();
}

QWidget* AssistantPanel::makeTitleBar() {
    titleBar_ = new QWidget;
    titleBar_->setObjectName("assistantTitle");
    titleBar_->setAttribute(Qt::WA_StyledBackground);
    titleBar_->setCursor(Qt::SizeAllCursor);
    titleBar_->installEventFilter(this);
    auto* row = new QHBoxLayout(titleBar_);
    row->setContentsMargins(12, 6, 6, 6);
    row->addWidget(new QLabel("AI Assist"), 1);
    historyButton_ = titleButton("History", "Conversation History");
    historyButton_->setCheckable(true);
    connect(historyButton_, &QPushButton::toggled, this, &AssistantPanel::showHistory);
    clearButton_ = titleButton("Clear", "Clear conversation");
    connect(clearButton_, &QPushButton::clicked, this, &AssistantPanel::clear);
    auto* reset = titleButton("⤢", "Reset position");
    connect(reset, &QPushButton::clicked, this, &AssistantPanel::resetPosition);
    auto* close = titleButton("✕", "Close");
    connect(close, &QPushButton::clicked, this, &AssistantPanel::closePanel);
    for (QPushButton* b : {historyButton_, clearButton_, reset, close})
        row->addWidget(b);
    return titleBar_;
}

QWidget* AssistantPanel::makeChat() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    list_ = new QVBoxLayout(inner);
    list_->setContentsMargins(4, 4, 4, 4);
    list_->setSpacing(10);
    list_->addStretch(1);
    scroll_->setWidget(inner);
    // The list stays at its end as messages are added and laid out.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int max) { scroll_->verticalScrollBar()->setValue(max); });
    column->addWidget(scroll_, 1);
    typing_ = new QLabel("● ● ●");
    typing_->setObjectName("assistantTyping");
    typing_->setProperty("role", "muted");
    typing_->hide();
    auto* pulse = new QTimer(typing_);
    connect(pulse, &QTimer::timeout, typing_, [this, step = 0]() mutable {
        static const QStringList frames = {"●  ·  ·", "·  ●  ·", "·  ·  ●"};
        typing_->setText(frames[step++ % 3]);
    });
    pulse->start(350);
    column->addWidget(typing_);
    fetchingNote_ = new QLabel("Fetching your business data...");
    fetchingNote_->setProperty("role", "muted");
    fetchingNote_->hide();
    column->addWidget(fetchingNote_);

    auto* row = new QHBoxLayout;
    input_ = new QPlainTextEdit;
    input_->setObjectName("assistantInput");
    input_->setPlaceholderText("Ask me to analyze data, create reports, or answer questions...");
    input_->setFixedHeight(64);
    input_->installEventFilter(this);
    connect(input_, &QPlainTextEdit::textChanged, this, [this] { setBusy(sending_, fetching_); });
    sendButton_ = new QPushButton("Send");
    sendButton_->setProperty("kind", "primary");
    sendButton_->setObjectName("assistantSend");
    connect(sendButton_, &QPushButton::clicked, this, &AssistantPanel::send);
    row->addWidget(input_, 1);
    row->addWidget(sendButton_, 0, Qt::AlignBottom);
    column->addLayout(row);
    return page;
}

QWidget* AssistantPanel::makeHistory() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    auto* back = new QPushButton("Back to Chat");
    connect(back, &QPushButton::clicked, this, [this] { showHistory(false); });
    column->addWidget(back, 0, Qt::AlignLeft);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    historyList_ = new QVBoxLayout(inner);
    historyList_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
    return page;
}

// Drawn in the current theme's colours, again whenever the theme changes.
void AssistantPanel::restyle() {
    const Appearance& a = *app_.appearance;
    const auto c = [&](const char* role) { return a.colour(role).name(); };
    setStyleSheet(
        QStringLiteral(
            "QFrame#assistantPanel { background: %1; border: 1px solid %2; border-radius: 12px; }"
            "QWidget#assistantTitle { background: %3; border-top-left-radius: 12px; border-top-right-radius: "
            "12px; }"
            "QWidget#assistantTitle QLabel, QPushButton#assistantTitleButton { color: %4; font-weight: 600;"
            " background: transparent; border: none; padding: 2px 6px; }"
            "QLabel#assistantMessage { background: %5; color: %6; border-radius: 10px; padding: 8px 10px; }"
            "QLabel#userMessage { background: %3; color: %4; border-radius: 10px; padding: 8px 10px; }"
            "QLabel#assistantMark { background: %2; color: %6; border-radius: 14px; }"
            "QPushButton#conversationEntry { text-align: left; padding: 8px; }"
            "QPushButton#assistantLink { color: %3; background: transparent; border: none; padding: 2px 4px;"
            " font-weight: 600; }")
            .arg(c("surface"), c("border"), c("primary"), c("onPrimary"), c("surfaceAlt"), c("text")));
}

bool AssistantPanel::isHistoryShown() const {
    return pages_->currentIndex() == 1;
}

QSize AssistantPanel::windowSize() const {
    return parentWidget()->size();
}

QSize AssistantPanel::panelSize() const {
    const QSize window = windowSize();
    return {std::min(assistant_rules::kUnmeasured.width(), window.width() - 2 * assistant_rules::kMargin),
            std::min(assistant_rules::kUnmeasured.height(), window.height() - 2 * assistant_rules::kMargin)};
}

void AssistantPanel::moveTo(QPoint position) {
    const QPoint p = assistant_rules::clamp(position, size(), windowSize());
    move(p);
    app_.store->setJson(assistant_rules::kPositionKey, QJsonObject{{"x", p.x()}, {"y", p.y()}});
}

void AssistantPanel::resetPosition() {
    move(assistant_rules::defaultPosition(size(), windowSize()));
    app_.store->remove(assistant_rules::kPositionKey);
}

void AssistantPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    resize(panelSize());
    const QJsonObject stored = app_.store->json(assistant_rules::kPositionKey).toObject();
    if (stored.value("x").isDouble() && stored.value("y").isDouble())
        move(assistant_rules::clamp({stored.value("x").toInt(), stored.value("y").toInt()}, size(),
                                    windowSize()));
    else
        move(assistant_rules::defaultPosition(size(), windowSize()));
    raise();
    showStatus();
    QTimer::singleShot(
        0, this, [this] { scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum()); });
    input_->setFocus();
}

bool AssistantPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        resize(panelSize());
        move(assistant_rules::clamp(pos(), size(), windowSize()));
    } else if (watched == titleBar_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton) break;
            dragging_ = true;
            grab_ = mouse->globalPosition().toPoint() - pos();
            return true;
        case QEvent::MouseMove:
            if (!dragging_) break;
            move(assistant_rules::clamp(mouse->globalPosition().toPoint() - grab_, size(), windowSize()));
            return true;
        case QEvent::MouseButtonRelease:
            if (!dragging_) break;
            dragging_ = false;
            moveTo(pos());
            return true;
        default:
            break;
        }
    } else if (watched == input_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            send();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void AssistantPanel::showStatus() {
    assistant_ops::getAssistantStatus(*app_.service, this, [this](const Reply& r) {
        if (!r) {
            status_->hide();
            return;
        }
        const QString model = r.payload.value("model").toString();
        if (!r.payload.value("model_configured").toBool())
            status_->setText(
                "No language model is set up on the server: answers come from your own figures.");
        else if (r.payload.value("shares_data").toBool())
            status_->setText(QString("Answers come from %1. Your portfolio's records are sent to it when you "
                                     "ask for analysis.")
                                 .arg(model.isEmpty() ? "a language model" : model));
        else
            status_->setText(QString("Answers come from %1. Your portfolio's records are not sent to it.")
                                 .arg(model.isEmpty() ? "a language model" : model));
        status_->show();
    });
}

void AssistantPanel::setBusy(bool sending, bool fetching) {
    sending_ = sending;
    fetching_ = fetching;
    const bool busy = sending || fetching;
    input_->setEnabled(!busy);
    sendButton_->setEnabled(!busy && !input_->toPlainText().trimmed().isEmpty());
    clearButton_->setEnabled(!busy);
    typing_->setVisible(sending);
    fetchingNote_->setVisible(fetching);
}

void AssistantPanel::append(const Message& m) {
    messages_.append(m);
    redrawMessages();
}

void AssistantPanel::redrawMessages() {
    while (list_->count() > 1) {
        QLayoutItem* item = list_->takeAt(0);
        delete item->widget();
        delete item;
    }
    const QJsonObject& user = app_.session->user();
    QString picture = user.value("profile_image").toString();
    if (picture.isEmpty()) picture = user.value("avatar_url").toString();
    if (!picture.isEmpty()) picture = publicFileUrl(picture);
    for (const Message& m : messages_) {
        const bool mine = m.role == "user";
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* text = new QLabel(m.content);
        text->setTextFormat(Qt::PlainText); // a model's answer is never read as markup
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setObjectName(mine ? "userMessage" : "assistantMessage");
        text->setProperty("role", m.role);
        text->setMaximumWidth(std::max(200, width() - 90));
        QWidget* who = mine ? mark("👤", picture, app_.service->network()) : mark("✦", {}, nullptr);
        if (mine) {
            line->addStretch(1);
            line->addWidget(text);
            line->addWidget(who, 0, Qt::AlignTop);
        } else {
            line->addWidget(who, 0, Qt::AlignTop);
            line->addWidget(withLinks(text, m.metadata.value("links").toArray()));
            line->addStretch(1);
        }
        list_->insertWidget(list_->count() - 1, row);
    }
}

// An answer with the screens it names under it; opening one leaves the panel open over it.
QWidget* AssistantPanel::withLinks(QLabel* text, const QJsonArray& links) {
    if (links.isEmpty()) return text;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text);
    for (const QJsonValue& v : links) {
        const QJsonObject link = v.toObject();
        if (link.value("label").toString().isEmpty() || !link.value("path").toString().startsWith('/'))
            continue;
        auto* b = new QPushButton(link.value("label").toString() + " →");
        b->setObjectName("assistantLink");
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this,
                [this, path = link.value("path").toString()] { app_.router->navigate(path); });
        column->addWidget(b, 0, Qt::AlignLeft);
    }
    return box;
}

void AssistantPanel::send() {
    const QString question = input_->toPlainText().trimmed();
    if (question.isEmpty() || sending_ || fetching_) return;
    append({"user", question, {}});
    input_->clear();
    const qint64 pid = app_.session->portfolioId();
    if (!assistant_rules::asksForAnalysis(question) || pid == 0) {
        setBusy(true, false);
        ask(question, {}, false);
        return;
    }
    // The three reads run together; each that fails is left out.
    setBusy(true, true);
    struct Reads {
        QJsonValue invoices, clients, tasks;
        int left = 3;
    };
    auto reads = std::make_shared<Reads>();
    auto done = [this, reads, question] {
        if (--reads->left > 0) return;
        const QJsonObject data =
            assistant_rules::snapshot(app_.session->portfolio(), reads->invoices, reads->clients,
                                      reads->tasks, QDateTime::currentDateTimeUtc());
        setBusy(true, false);
        ask(question, data, true);
    };
    invoice_ops::getInvoices(*app_.service, pid, 1, 20, {}, this, [reads, done](const Reply& r) {
        if (r) reads->invoices = r.list({"invoices"});
        done();
    });
    client_ops::getClients(*app_.service, pid, {}, this, [reads, done](const Reply& r) {
        if (r) reads->clients = r.list({"clients"});
        done();
    });
    task_ops::Query firstPage;
    firstPage.limit = 20;
    task_ops::getTasks(*app_.service, pid, firstPage, this, [reads, done](const Reply& r) {
        if (r) reads->tasks = r.list({"tasks"});
        done();
    });
}

void AssistantPanel::ask(const QString& question, const QJsonObject& snapshot, bool snapshotTaken) {
    const QJsonObject& portfolio = app_.session->portfolio();
    const QString trading = portfolio.value("trading_name").toString();
    QJsonObject context{{"page", assistant_rules::screenName(app_.router->current().path)},
                        {"portfolio", trading.isEmpty() ? portfolio.value("name").toString() : trading},
                        {"industry", portfolio.value("industry")},
                        {"apiCapabilities", assistant_rules::capabilities()}};
    if (snapshotTaken) context.insert("businessData", snapshot);
    if (conversationId_ > 0) {
        deliver(question, context);
        return;
    }
    const qint64 pid = app_.session->portfolioId();
    assistant_ops::startConversation(*app_.service, pid, app_.session->user().value("id").toInteger(),
                                     assistant_rules::titleOf(question), this,
                                     [this, question, context](const Reply& r) {
                                         const qint64 id = r.payload.value("conversation_id").toInteger();
                                         if (!r || id <= 0) {
                                             answered(r);
                                             return;
                                         }
                                         conversationId_ = id;
                                         deliver(question, context);
                                     });
}

void AssistantPanel::deliver(const QString& question, const QJsonObject& context) {
    assistant_ops::sendMessage(*app_.service, app_.session->portfolioId(), conversationId_, question, context,
                               this, [this](const Reply& r) { answered(r); });
}

void AssistantPanel::answered(const Reply& r) {
    const QString text = r.payload.value("assistant").toString();
    if (r && !text.isEmpty()) {
        const QJsonObject raw = r.payload.value("raw").toObject();
        QJsonObject metadata{{"model", raw.value("model").toString("gpt-5-nano")},
                             {"links", r.payload.value("links").toArray()}};
        if (raw.value("usage").toObject().contains("total_tokens"))
            metadata.insert("tokens", raw.value("usage").toObject().value("total_tokens"));
        append({"assistant", text, metadata});
    } else if (r.status == 0 && !r.ok) {
        // the service was not reached: the transport's own words ("Connection refused") say less
        append({"assistant", "Error: " + assistant_rules::kNoConnection, {}});
    } else if (r.status >= 502 && r.status <= 504 && !r.error.isEmpty()) {
        // the model failed, timed out or could not be reached: the service says which
        append({"assistant", "Error: " + r.error, {}});
    } else {
        append({"assistant", assistant_rules::kApology, {}});
    }
    setBusy(false, false);
}

void AssistantPanel::showHistory(bool shown) {
    historyButton_->blockSignals(true);
    historyButton_->setChecked(shown);
    historyButton_->blockSignals(false);
    pages_->setCurrentIndex(shown ? 1 : 0);
    if (shown) loadHistory();
}

void AssistantPanel::loadHistory() {
    const qint64 userId = app_.session->user().value("id").toInteger();
    if (userId <= 0) return;
    while (QLayoutItem* item = historyList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* loading = new QLabel("Loading conversations...");
    loading->setProperty("role", "muted");
    historyList_->addWidget(loading);
    historyList_->addStretch(1);
    assistant_ops::listConversations(
        *app_.service, app_.session->portfolioId(), userId, this, [this](const Reply& r) {
            while (QLayoutItem* item = historyList_->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            if (!r) qWarning().noquote() << "Failed to fetch conversation history:" << r.error;
            const QJsonArray list = r ? r.list({"conversations"}) : QJsonArray();
            if (list.isEmpty()) {
                auto* none = new QLabel("No conversations yet");
                none->setProperty("role", "muted");
                historyList_->addWidget(none);
            }
            const QDateTime now = QDateTime::currentDateTimeUtc();
            for (const QJsonValue& v : list) {
                const QJsonObject c = v.toObject();
                QString when = assistant_rules::age(
                    QDateTime::fromString(c.value("created_at").toString(), Qt::ISODateWithMs), now);
                const QString model = c.value("model").toString();
                if (!model.isEmpty()) when += " · " + assistant_rules::modelLabel(model);
                auto* entry = new QPushButton(c.value("title").toString() + "\n" + when);
                entry->setObjectName("conversationEntry");
                entry->setCursor(Qt::PointingHandCursor);
                connect(entry, &QPushButton::clicked, this,
                        [this, id = c.value("id").toInteger()] { openConversation(id); });
                historyList_->addWidget(entry);
            }
            historyList_->addStretch(1);
        });
}

void AssistantPanel::openConversation(qint64 id) {
    setBusy(true, false);
    assistant_ops::getConversationMessages(
        *app_.service, app_.session->portfolioId(), id, this, [this, id](const Reply& r) {
            setBusy(false, false);
            if (!r) {
                qWarning().noquote() << "Failed to load conversation:" << r.error;
                return;
            }
            messages_.clear();
            for (const QJsonValue& v : r.list({"messages"})) {
                const QJsonObject m = v.toObject();
                messages_.append({m.value("role").toString(), m.value("content").toString(),
                                  m.value("metadata").toObject()});
            }
            conversationId_ = id;
            redrawMessages();
            showHistory(false);
        });
}

void AssistantPanel::clear() {
    userId_ = app_.session->user().value("id").toInteger();
    messages_ = {{"assistant", assistant_rules::greeting(), {}}};
    conversationId_ = 0;
    redrawMessages();
    showHistory(false);
}

void AssistantPanel::closePanel() {
    hide();
    QTimer::singleShot(200, this, [this] {
        clear();
        input_->clear();
        setBusy(false, false);
    });
}
