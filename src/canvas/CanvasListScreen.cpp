#include "CanvasListScreen.h"

#include "CanvasDialog.h"
#include "CanvasRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/CanvasOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/Notices.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QLabel* badge(const QString& status) {
    auto* b = new QLabel(canvas_rules::statusBadge(status));
    b->setObjectName("badge");
    b->setProperty("tone", canvas_rules::statusTone(status));
    return b;
}
} // namespace

CanvasListScreen::CanvasListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("canvasListScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Business Model Canvas"));
    titles->addWidget(form::line("Strategic planning using Osterwalder's framework"));
    top->addLayout(titles, 1);
    auto* import = new QPushButton("Import");
    import->setObjectName("importCanvas");
    import->setToolTip("Create a canvas from a file exported from a canvas board");
    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Import canvas", {}, "Canvas files (*.json)");
        if (path.isEmpty()) return;
        if (const QString failure = importFile(path); !failure.isEmpty()) banners_->setError(failure);
    });
    top->addWidget(import, 0, Qt::AlignTop);
    auto* add = form::primary(" New Canvas");
    add->setObjectName("newCanvas");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add, &QPushButton::clicked, this, &CanvasListScreen::openCreate);
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* filters = new QHBoxLayout;
    search_ = form::input("Search canvases...", "canvasSearch");
    filters->addWidget(search_, 1);
    status_ = new QComboBox;
    status_->setObjectName("canvasStatus");
    for (const auto& [value, label] : canvas_rules::statusFilter())
        status_->addItem(label, value);
    filters->addWidget(status_);
    v->addLayout(filters);
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(300);
    connect(pause_, &QTimer::timeout, this, &CanvasListScreen::reload);
    connect(search_, &QLineEdit::textChanged, pause_, qOverload<>(&QTimer::start));
    connect(status_, &QComboBox::currentIndexChanged, this, &CanvasListScreen::reload);

    stack_ = new QStackedWidget;
    state_ = new StateView;
    connect(state_, &StateView::retryRequested, this, &CanvasListScreen::reload);
    connect(state_, &StateView::actionRequested, this, &CanvasListScreen::openCreate);
    grid_ = new QWidget;
    flow_ = new FlowLayout(grid_, 16);
    stack_->addWidget(state_);
    stack_->addWidget(grid_);
    v->addWidget(stack_);
    v->addStretch();
    connect(app_.session, &AuthSession::portfolioChanged, this, &CanvasListScreen::reload);
    reload();
}

void CanvasListScreen::reload() {
    const int generation = ++generation_;
    state_->showLoading("Loading canvases...");
    stack_->setCurrentWidget(state_);
    canvas_ops::getCanvases(*app_.service, app_.session->portfolioId(), status_->currentData().toString(),
                            search_->text().trimmed(), this, [this, generation](const Reply& r) {
                                if (generation != generation_) return; // a later filter's answer counts
                                if (!r) {
                                    const QString error = r.errorOr("Failed to load canvases");
                                    banners_->setError(error);
                                    app_.notices->notify("Failed to load canvases", {},
                                                         Notices::Variant::Destructive);
                                    state_->showError(error);
                                    markReady();
                                    return;
                                }
                                show(r.list({"canvases"}));
                                markReady();
                            });
}

void CanvasListScreen::show(const QJsonArray& canvases) {
    canvases_ = canvases;
    while (QLayoutItem* item = flow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (canvases.isEmpty()) {
        state_->showEmpty("No canvases found", "Get started by creating your first Business Model Canvas",
                          "Create Canvas");
        stack_->setCurrentWidget(state_);
        return;
    }
    for (const QJsonValue& c : canvases)
        flow_->addWidget(card(canvas_rules::withDefaults(c.toObject())));
    stack_->setCurrentWidget(grid_);
}

QWidget* CanvasListScreen::card(const QJsonObject& canvas) {
    QFrame* card = form::card();
    card->setFixedWidth(340);
    auto* v = new QVBoxLayout(card);
    auto* title = new QHBoxLayout;
    QLabel* name = form::text(canvas.value("name").toString(), "cardTitle");
    name->setTextFormat(Qt::PlainText);
    title->addWidget(name, 1);
    title->addWidget(badge(canvas.value("status").toString()), 0, Qt::AlignTop);
    v->addLayout(title);
    if (const QString d = canvas.value("description").toString(); !d.isEmpty()) {
        QLabel* description = form::text(d, "muted");
        description->setTextFormat(Qt::PlainText);
        description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 2); // two lines at most
        v->addWidget(description);
    }
    v->addWidget(form::text("Version: " + canvas.value("version").toString(), "muted"));
    v->addWidget(form::text(formats::shortDate(canvas.value("created_at").toString()), "muted"));
    if (const QString by = canvas.value("created_by_name").toString().trimmed(); !by.isEmpty())
        v->addWidget(form::text("Created by: " + by, "muted"));
    auto* counts = new QHBoxLayout;
    for (const auto& [label, key] : QList<QPair<QString, QString>>{{"Segments", "customer_segments"},
                                                                   {"Revenue", "revenue_streams"},
                                                                   {"Partners", "key_partners"}}) {
        auto* box = new QVBoxLayout;
        box->addWidget(form::text(QString::number(canvas.value(key).toArray().size()), "statNumberSmall"));
        box->addWidget(form::text(label, "muted"));
        counts->addLayout(box);
    }
    v->addLayout(counts);
    auto* buttons = new QHBoxLayout;
    auto* view = form::primary("View");
    view->setObjectName("viewCanvas");
    const qint64 id = canvas.value("id").toInteger();
    connect(view, &QPushButton::clicked, this,
            [this, id] { app_.router->navigate(QStringLiteral("/business-model-canvas/view/%1").arg(id)); });
    auto* edit = new QPushButton("Edit");
    edit->setObjectName("editCanvas");
    connect(edit, &QPushButton::clicked, this, [this, canvas] { openEdit(canvas); });
    auto* copy = new QPushButton;
    copy->setObjectName("duplicateCanvas");
    copy->setIcon(icons::icon("copy", app_.appearance->colour("text")));
    copy->setToolTip("Duplicate");
    copy->setAccessibleName("Duplicate");
    connect(copy, &QPushButton::clicked, this, [this, canvas] { duplicate(canvas); });
    auto* remove = new QPushButton;
    remove->setObjectName("deleteCanvas");
    remove->setIcon(icons::icon("x", app_.appearance->colour("danger")));
    remove->setToolTip("Delete");
    remove->setAccessibleName("Delete");
    connect(remove, &QPushButton::clicked, this, [this, canvas] { askDelete(canvas); });
    buttons->addWidget(view, 1);
    buttons->addWidget(edit);
    buttons->addWidget(copy);
    buttons->addWidget(remove);
    v->addLayout(buttons);
    return card;
}

CanvasDialog* CanvasListScreen::openCreate() {
    return openDialog({});
}

CanvasDialog* CanvasListScreen::openEdit(const QJsonObject& canvas) {
    return openDialog(canvas);
}

CanvasDialog* CanvasListScreen::openDialog(const QJsonObject& canvas) {
    auto* dialog = new CanvasDialog(app_, canvas, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CanvasDialog::saved, this, [this](const QString& message) {
        banners_->setSuccess(message);
        app_.notices->notify(message, {}, Notices::Variant::Success);
        reload();
    });
    dialog->open();
    return dialog;
}

void CanvasListScreen::duplicate(const QJsonObject& canvas) {
    canvas_ops::duplicateCanvas(*app_.service, app_.session->portfolioId(),
                                app_.session->user().value("id").toInteger(), canvas.value("id").toInteger(),
                                canvas.value("name").toString() + " (Copy)", this, [this](const Reply& r) {
                                    if (!r)
                                        return banners_->setError(r.errorOr("Failed to duplicate canvas"));
                                    banners_->setSuccess("Canvas duplicated successfully");
                                    app_.notices->notify("Canvas duplicated successfully", {},
                                                         Notices::Variant::Success);
                                    reload();
                                });
}

void CanvasListScreen::askDelete(const QJsonObject& canvas) {
    const qint64 id = canvas.value("id").toInteger();
    ConfirmDialog::ask(this, "Delete canvas", "Are you sure you want to delete this canvas?", "Delete",
                       [this, id](ConfirmDialog::Done done) {
                           canvas_ops::deleteCanvas(*app_.service, app_.session->portfolioId(), id, this,
                                                    [this, done](const Reply& r) {
                                                        if (!r)
                                                            return done(r.errorOr("Failed to delete canvas"));
                                                        done({});
                                                        banners_->setSuccess("Canvas deleted successfully");
                                                        reload();
                                                    });
                       });
}

QString CanvasListScreen::importFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "The file could not be read.";
    if (file.size() > 2 * 1024 * 1024) return "The file is larger than a canvas file can be.";
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject canvas = doc.object();
    if (!doc.isObject() || canvas.value("format").toString() != "norvy-canvas")
        return "This is not a canvas file: export one from a canvas board.";
    QJsonObject body;
    for (const char* key : {"name", "description", "notes", "version", "status"})
        body.insert(key, canvas.value(key));
    for (const auto& block : canvas_rules::blocks())
        body.insert(block.key, canvas.value(block.key).toArray());
    canvas_ops::createCanvas(
        *app_.service, app_.session->portfolioId(), app_.session->user().value("id").toInteger(), body, this,
        [this](const Reply& r) {
            if (!r) return banners_->setError(r.errorOr("Failed to save canvas"));
            banners_->setSuccess("Canvas imported: " + r.payload.value("name").toString());
            reload();
        });
    return {};
}
