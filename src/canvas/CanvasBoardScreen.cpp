#include "CanvasBoardScreen.h"

#include "CanvasDialog.h"
#include "CanvasItemDialog.h"
#include "CanvasPdf.h"
#include "CanvasRules.h"
#include "CompareDialog.h"
#include "nav/Router.h"
#include "service/CanvasOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/BoardLane.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/Notices.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kWideBoard = 1000; // below this the blocks stand two to a row

QString itemId(const QString& block, int index) {
    return block + ':' + QString::number(index);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
} // namespace

CanvasBoardScreen::CanvasBoardScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("canvasBoardScreen");
    id_ = args.params.value("id").toLongLong();
    auto* v = form::scrollPage(this);

    auto* bar = new QHBoxLayout;
    auto* back = form::link("← Back to Canvases");
    back->setObjectName("backToCanvases");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/business-model-canvas"); });
    bar->addWidget(back);
    savingMark_ = form::text("Saving...", "muted");
    savingMark_->hide();
    bar->addWidget(savingMark_);
    bar->addStretch();
    const QList<QPair<QString, std::function<void()>>> actions = {
        {"Edit", [this] { openEdit(); }},
        {"Duplicate", [this] { duplicate(); }},
        {"Compare", [this] { openCompare(); }},
    };
    for (const auto& [text, run] : actions) {
        auto* b = new QPushButton(text);
        b->setObjectName("board" + text);
        connect(b, &QPushButton::clicked, this, run);
        bar->addWidget(b);
    }
    auto* exporting = new QPushButton("Export");
    exporting->setObjectName("boardExport");
    auto* menu = new QMenu(exporting);
    menu->addAction("PDF, one page", this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, "Export", canvas_.value("name").toString() + ".pdf", "PDF documents (*.pdf)");
        if (path.isEmpty()) return;
        if (const QString failure = exportPdf(path); !failure.isEmpty())
            banners_->setError(failure);
        else
            banners_->setSuccess("Saved as " + path);
    });
    menu->addAction("Canvas file (imports back)", this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, "Export", canvas_.value("name").toString() + ".json", "Canvas files (*.json)");
        if (!path.isEmpty()) exportFile(path);
    });
    exporting->setMenu(menu);
    bar->addWidget(exporting);
    auto* remove = new QPushButton;
    remove->setObjectName("boardDelete");
    remove->setIcon(icons::icon("x", app_.appearance->colour("danger")));
    remove->setToolTip("Delete");
    remove->setAccessibleName("Delete");
    connect(remove, &QPushButton::clicked, this, &CanvasBoardScreen::askDelete);
    bar->addWidget(remove);
    v->addLayout(bar);

    auto* heading = new QHBoxLayout;
    name_ = form::heading({});
    name_->setTextFormat(Qt::PlainText);
    heading->addWidget(name_);
    status_ = new QLabel;
    status_->setObjectName("badge");
    heading->addWidget(status_);
    version_ = form::text({}, "muted");
    heading->addWidget(version_);
    heading->addStretch();
    v->addLayout(heading);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    stack_ = new QStackedWidget;
    state_ = new StateView;
    connect(state_, &StateView::retryRequested, this, &CanvasBoardScreen::reload);
    board_ = new QWidget;
    grid_ = new QGridLayout(board_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(12);
    for (const auto& block : canvas_rules::blocks())
        boxes_.insert(block.key, blockBox(block.key, block.title));
    arrange(true);
    stack_->addWidget(state_);
    stack_->addWidget(board_);
    v->addWidget(stack_, 1);
    reload();
}

QWidget* CanvasBoardScreen::blockBox(const QString& block, const QString& title) {
    QFrame* box = form::card();
    auto* v = new QVBoxLayout(box);
    auto* head = new QHBoxLayout;
    head->addWidget(form::text(title, "cardTitle"), 1);
    auto* add = new QToolButton;
    add->setObjectName("add_" + block);
    add->setIcon(icons::icon("plus", app_.appearance->colour("text")));
    add->setToolTip("Add Item");
    add->setAccessibleName("Add Item to " + title);
    connect(add, &QToolButton::clicked, this, [this, block] { openAdd(block); });
    head->addWidget(add);
    v->addLayout(head);
    auto* lane = new BoardLane(block, [this, block](const QString& id) {
        const int colon = int(id.lastIndexOf(':'));
        if (colon > 0) moveItem(id.left(colon), id.mid(colon + 1).toInt(), block);
    });
    lane->setMinimumWidth(150);
    lane->setMinimumHeight(90);
    lane->setProperty("rows", "widgets"); // each card is its own row widget, with its remove button
    lane->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents); // as tall as its items
    lane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    lanes_.insert(block, lane);
    v->addWidget(lane, 1);
    auto* empty = new QWidget;
    empty->setObjectName("empty_" + block);
    auto* ev = new QVBoxLayout(empty);
    ev->setContentsMargins(0, 0, 0, 0);
    ev->addWidget(form::text("No items yet", "muted"), 0, Qt::AlignHCenter);
    auto* addFirst = form::link("Add Item");
    connect(addFirst, &QPushButton::clicked, this, [this, block] { openAdd(block); });
    ev->addWidget(addFirst, 0, Qt::AlignHCenter);
    v->addWidget(empty);
    return box;
}

void CanvasBoardScreen::arrange(bool wide) {
    wide_ = wide;
    for (QWidget* box : boxes_)
        grid_->removeWidget(box);
    if (wide) {
        // Top row: five columns, two of them a pair stacked; bottom row: two halves.
        const QList<std::tuple<QString, int, int, int, int>> places = {
            {"key_partners", 0, 0, 2, 2},           {"key_activities", 0, 2, 1, 2},
            {"key_resources", 1, 2, 1, 2},          {"value_propositions", 0, 4, 2, 2},
            {"customer_relationships", 0, 6, 1, 2}, {"channels", 1, 6, 1, 2},
            {"customer_segments", 0, 8, 2, 2},      {"cost_structure", 2, 0, 1, 5},
            {"revenue_streams", 2, 5, 1, 5}};
        for (const auto& [key, row, column, rows, columns] : places)
            grid_->addWidget(boxes_.value(key), row, column, rows, columns);
    } else {
        int i = 0;
        for (const auto& block : canvas_rules::blocks()) {
            grid_->addWidget(boxes_.value(block.key), i / 2, (i % 2) * 5, 1, 5);
            ++i;
        }
    }
}

void CanvasBoardScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    const bool wide = event->size().width() >= kWideBoard;
    if (wide != wide_) arrange(wide);
    QTimer::singleShot(0, this, [this] { // once the lanes have their new widths
        for (BoardLane* lane : lanes_)
            fitRows(lane);
    });
}

void CanvasBoardScreen::reload() {
    const int generation = ++generation_;
    if (canvas_.isEmpty()) {
        state_->showLoading("Loading canvas...");
        stack_->setCurrentWidget(state_);
    }
    canvas_ops::getCanvas(
        *app_.service, app_.session->portfolioId(), id_, this, [this, generation](const Reply& r) {
            if (generation != generation_) return;
            if (!r) {
                const QString error = r.errorOr("Canvas not found");
                app_.notices->notify("Failed to load canvas", {}, Notices::Variant::Destructive);
                if (canvas_.isEmpty()) {
                    state_->showError(error);
                    stack_->setCurrentWidget(state_);
                } else {
                    banners_->setError(error);
                }
                markReady();
                return;
            }
            show(r.payload);
            markReady();
        });
}

void CanvasBoardScreen::show(const QJsonObject& canvas) {
    canvas_ = canvas_rules::withDefaults(canvas);
    name_->setText(canvas_.value("name").toString());
    const QString status = canvas_.value("status").toString();
    status_->setText(canvas_rules::statusBadge(status));
    status_->setProperty("tone", canvas_rules::statusTone(status));
    status_->style()->unpolish(status_);
    status_->style()->polish(status_);
    version_->setText("v" + canvas_.value("version").toString());
    for (const auto& block : canvas_rules::blocks())
        fillLane(block.key);
    stack_->setCurrentWidget(board_);
}

void CanvasBoardScreen::fillLane(const QString& block) {
    BoardLane* lane = lanes_.value(block);
    lane->clear();
    const QJsonArray items = canvas_.value(block).toArray();
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        auto* entry = new QListWidgetItem(lane);
        entry->setData(Qt::AccessibleTextRole, canvas_rules::itemName(item)); // the row below draws it
        entry->setData(Qt::UserRole, itemId(block, i));
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 6, 4, 6);
        QStringList lines{"<b>" + canvas_rules::itemName(item).toHtmlEscaped() + "</b>"};
        for (const QString& d : canvas_rules::itemDetails(item))
            lines << d.toHtmlEscaped();
        auto* text = new QLabel(lines.join("<br>"));
        text->setWordWrap(true);
        text->setObjectName("canvasItem");
        h->addWidget(text, 1);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("remove_%1_%2").arg(block).arg(i));
        remove->setIcon(icons::icon("x", app_.appearance->colour("muted")));
        remove->setToolTip("Remove");
        remove->setAccessibleName("Remove " + canvas_rules::itemName(item));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, block, i] { removeItem(block, i); });
        h->addWidget(remove, 0, Qt::AlignTop);
        row->setMinimumWidth(0);
        lane->setItemWidget(entry, row);
    }
    fitRows(lane);
    boxes_.value(block)->findChild<QWidget*>("empty_" + block)->setVisible(items.isEmpty());
}

// Each card as tall as its wrapped text at the lane's width, with the card's border and margin.
void CanvasBoardScreen::fitRows(BoardLane* lane) {
    const int width = qMax(120, lane->viewport()->width() - 12);
    for (int i = 0; i < lane->count(); ++i)
        if (QWidget* row = lane->itemWidget(lane->item(i)))
            lane->item(i)->setSizeHint(QSize(0, row->layout()->heightForWidth(width) + 8));
}

QStringList CanvasBoardScreen::itemNames(const QString& block) const {
    QStringList names;
    for (const QJsonValue& v : canvas_.value(block).toArray())
        names << canvas_rules::itemName(v.toObject());
    return names;
}

void CanvasBoardScreen::change(const QJsonObject& blocks) {
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        canvas_.insert(it.key(), it.value());
    for (const auto& block : canvas_rules::blocks())
        fillLane(block.key);
    save();
}

void CanvasBoardScreen::addItem(const QString& block, const QString& name, const QString& description) {
    if (name.trimmed().isEmpty()) return;
    change(canvas_rules::added(canvas_rules::blocksOf(canvas_), block, name, description));
}

void CanvasBoardScreen::removeItem(const QString& block, int index) {
    change(canvas_rules::removed(canvas_rules::blocksOf(canvas_), block, index));
}

void CanvasBoardScreen::moveItem(const QString& from, int index, const QString& to) {
    change(canvas_rules::moved(canvas_rules::blocksOf(canvas_), from, index, to));
}

// One save at a time, each on the revision the last one answered; a change made while one runs
// goes with the next.
void CanvasBoardScreen::save() {
    if (saving_) {
        dirty_ = true;
        return;
    }
    saving_ = true;
    dirty_ = false;
    savingMark_->show();
    QJsonObject body = canvas_rules::blocksOf(canvas_);
    body.insert("revision", canvas_.value("revision").toInteger());
    canvas_ops::updateCanvas(
        *app_.service, app_.session->portfolioId(), app_.session->user().value("id").toInteger(), id_, body,
        this, [this](const Reply& r) {
            saving_ = false;
            savingMark_->hide();
            if (!r) {
                if (r.status == 409) {
                    // Someone else's save came first: show theirs; what was just done here is not kept.
                    dirty_ = false;
                    banners_->setWarning(r.errorOr("Someone else saved this canvas since you opened it."));
                    canvas_ = {};
                    reload();
                    return;
                }
                banners_->setError(r.errorOr("Failed to save canvas"));
                return; // the change stays on the board until the next load
            }
            canvas_.insert("revision", r.payload.value("revision"));
            if (dirty_) return save();
            app_.notices->notify("Canvas updated successfully", {}, Notices::Variant::Success);
            reload();
        });
}

void CanvasBoardScreen::openAdd(const QString& block) {
    auto* dialog = new CanvasItemDialog(block, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CanvasItemDialog::added, this,
            [this, block](const QString& name, const QString& description) {
                addItem(block, name, description);
            });
    dialog->open();
}

void CanvasBoardScreen::openEdit() {
    auto* dialog = new CanvasDialog(app_, canvas_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CanvasDialog::saved, this, [this](const QString& message) {
        banners_->setSuccess(message);
        reload();
    });
    dialog->open();
}

void CanvasBoardScreen::duplicate() {
    canvas_ops::duplicateCanvas(
        *app_.service, app_.session->portfolioId(), app_.session->user().value("id").toInteger(), id_,
        canvas_.value("name").toString() + " (Copy)", this, [this](const Reply& r) {
            if (!r) return banners_->setError(r.errorOr("Failed to duplicate canvas"));
            app_.notices->notify("Canvas duplicated successfully", {}, Notices::Variant::Success);
            app_.router->navigate("/business-model-canvas");
        });
}

void CanvasBoardScreen::askDelete() {
    ConfirmDialog::ask(this, "Delete canvas", "Are you sure you want to delete this canvas?", "Delete",
                       [this](ConfirmDialog::Done done) {
                           canvas_ops::deleteCanvas(*app_.service, app_.session->portfolioId(), id_, this,
                                                    [this, done](const Reply& r) {
                                                        if (!r)
                                                            return done(r.errorOr("Failed to delete canvas"));
                                                        done({});
                                                        app_.notices->notify("Canvas deleted successfully",
                                                                             {}, Notices::Variant::Success);
                                                        app_.router->navigate("/business-model-canvas");
                                                    });
                       });
}

QString CanvasBoardScreen::exportPdf(const QString& path) {
    if (!writeFile(path, canvas_pdf::draw(canvas_))) return "The PDF could not be saved there.";
    return {};
}

void CanvasBoardScreen::exportFile(const QString& path) {
    canvas_ops::exportCanvas(
        *app_.service, app_.session->portfolioId(), id_, "json", this, [this, path](const Reply& r) {
            if (!r) return banners_->setError(r.errorOr("Failed to export canvas"));
            if (!writeFile(path, QJsonDocument(r.payload).toJson(QJsonDocument::Indented)))
                return banners_->setError("The file could not be saved there.");
            banners_->setSuccess("Saved as " + path);
        });
}

void CanvasBoardScreen::openCompare() {
    auto* dialog = new CompareDialog(app_, canvas_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
