/*
 * Shows leads as cards in one column per stage and turns mouse and keyboard input into signals.
 * The board keeps each lead's record and its card in two maps under the same id, which have to be
 * filled and cleared together. A drop and a Ctrl+arrow both go through dropOn(), which only emits
 * moveRequested(); the card stays put until place() changes the record, the column and the counts.
 * setLeads() throws the old cards away and builds new ones.
 */
#include "LeadBoard.h"

#include "LeadChoices.h"
#include "ui/FormParts.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Written by the card's drag and checked by dragEnterEvent(), so drags of other kinds, such as
// text or files, are not accepted.
const char* kMime = "application/x-norvy-lead";
constexpr int kColumnWidth = 250;

QLabel* badge(const QString& text, const QString& tone) {
    auto* b = new QLabel(text);
    b->setObjectName("badge");
    b->setProperty("tone", tone);
    return b;
}
QLabel* muted(const QString& text) {
    auto* l = form::text(text, "muted");
    l->setWordWrap(true);
    return l;
}
} // namespace

// Keeps only the id; the labels are filled once from the record and do not follow later changes to
// it. The full record is looked up in the board when the lead is opened.
LeadCard::LeadCard(const QJsonObject& lead, LeadBoard* board)
    : board_(board), id_(lead.value("id").toInteger()) {
    setObjectName("card");
    setProperty("leadId", id_);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setToolTip("Drag to another stage, or Ctrl+Left / Ctrl+Right; Enter opens the lead");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(3);
    auto* top = new QHBoxLayout;
    auto* name =
        form::text((lead.value("first_name").toString() + ' ' + lead.value("last_name").toString()).trimmed(),
                   "cardTitle");
    name->setWordWrap(true);
    top->addWidget(name, 1);
    const QString grade = lead.value("quality_grade").toString();
    if (!grade.isEmpty()) top->addWidget(badge(grade, lead_choices::gradeTone(grade)), 0, Qt::AlignTop);
    v->addLayout(top);
    // An empty or missing field adds no label, so cards differ in height.
    for (const char* field : {"company", "job_title", "email", "phone"})
        if (const QString t = lead.value(field).toString(); !t.isEmpty()) v->addWidget(muted(t));
    auto* bottom = new QHBoxLayout;
    // A lead without a score reads as 0 and gets the "alarm" tone.
    const int score = lead.value("lead_score").toInt();
    auto* scoreBadge = badge(QStringLiteral("Score: %1").arg(score), lead_choices::scoreTone(score));
    scoreBadge->setToolTip(lead.value("score_explained").toString());
    bottom->addWidget(scoreBadge);
    bottom->addStretch();
    if (const QString budget = lead.value("budget_range").toString(); !budget.isEmpty())
        bottom->addWidget(muted(lead_choices::labelOf(lead_choices::budgetRanges(), budget)));
    v->addLayout(bottom);
}

// Only remembers the press. Whether it becomes a drag or a click is settled by the move and
// release handlers.
void LeadCard::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        pressedAt_ = e->position().toPoint();
    }
    QFrame::mousePressEvent(e);
}

// Starts a drag once the pointer has gone far enough from the press. With a start distance of 10,
// a move of 6 across and 5 down adds up to 11 and starts it, while 4 and 5 give 9 and do not.
void LeadCard::mouseMoveEvent(QMouseEvent* e) {
    if (!pressed_ ||
        (e->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag runs, so a release after it is not taken for a click that opens the
    // lead.
    pressed_ = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kMime, QByteArray::number(id_));
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    // The picture is the whole card, so the press position keeps the pointer on the spot where the
    // card was taken.
    drag->setHotSpot(pressedAt_);
    drag->exec(Qt::MoveAction);
}

// pressed_ still being set means no drag began, so the release counts as a click.
void LeadCard::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_ && e->button() == Qt::LeftButton) emit board_->opened(board_->leads_.value(id_));
    pressed_ = false;
    QFrame::mouseReleaseEvent(e);
}

// Handled keys return early; the rest go on to QFrame.
void LeadCard::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() & Qt::ControlModifier && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right))
        return board_->moveBy(id_, e->key() == Qt::Key_Left ? -1 : 1);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
        return emit board_->opened(board_->leads_.value(id_));
    QFrame::keyPressEvent(e);
}

StageColumn::StageColumn(const QString& stage, const QString& label, const QString& colour, LeadBoard* board)
    : board_(board), stage_(stage) {
    setObjectName("tile");
    setProperty("stage", stage);
    setAcceptDrops(true);
    setFixedWidth(kColumnWidth);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* dot = new QLabel;
    dot->setFixedSize(10, 10);
    // The stage's colour is the pipeline's own data, not a theme colour.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(colour));
    head->addWidget(dot);
    title_ = form::text(label, "fieldLabel");
    head->addWidget(title_, 1);
    v->addLayout(head);
    empty_ = muted("No leads yet");
    empty_->setAlignment(Qt::AlignCenter);
    v->addWidget(empty_);
    // The cards have a layout of their own, so they stay between the empty-column text and the
    // stretch that keeps them at the top.
    cards_ = new QVBoxLayout;
    cards_->setSpacing(8);
    v->addLayout(cards_);
    v->addStretch();
    // The plain label is kept as a property because setCount() overwrites the visible text and
    // needs it to build the next one.
    title_->setProperty("label", label);
}

// Appends at the bottom. Qt takes the widget out of its former layout, so this also moves a card
// from another column.
void StageColumn::add(LeadCard* card) {
    cards_->addWidget(card);
}

// Also puts back the text that showText() replaced, and shows it only at zero. Three leads in
// "New" give "New (3)".
void StageColumn::setCount(int n) {
    count_ = n;
    title_->setText(QStringLiteral("%1 (%2)").arg(title_->property("label").toString()).arg(n));
    empty_->setText("No leads yet");
    empty_->setVisible(n == 0);
}

void StageColumn::showText(const QString& text) {
    empty_->setText(text);
    empty_->show();
}

// Accepting here is what makes Qt deliver the drop to this column.
void StageColumn::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(kMime)) e->acceptProposedAction();
}

void StageColumn::dropEvent(QDropEvent* e) {
    board_->dropOn(e->mimeData()->data(kMime).toLongLong(), stage_);
    e->acceptProposedAction();
}

// Creates the columns once, in the order of stages(). The layout holds that order; columns_ is a
// hash and only serves lookups by stage value.
LeadBoard::LeadBoard(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lanes = new QWidget;
    lanes_ = new QHBoxLayout(lanes);
    lanes_->setContentsMargins(0, 0, 0, 8);
    lanes_->setSpacing(12);
    for (const lead_choices::Stage& s : lead_choices::stages()) {
        auto* column = new StageColumn(s.value, s.label, s.colour, this);
        columns_.insert(s.value, column);
        lanes_->addWidget(column, 0, Qt::AlignTop);
    }
    lanes_->addStretch();
    scroll->setWidget(lanes);
    outer->addWidget(scroll);
}

// Deletes the cards and then clears the map, as qDeleteAll() leaves the old pointers in it. The
// records go too, so no lead is known until setLeads() runs.
void LeadBoard::showLoading() {
    qDeleteAll(cards_);
    cards_.clear();
    leads_.clear();
    for (StageColumn* c : std::as_const(columns_))
        c->showText("Loading leads...");
}

void LeadBoard::setLeads(const QJsonArray& leads) {
    qDeleteAll(cards_);
    cards_.clear();
    leads_.clear();
    for (const QJsonValue& v : leads) {
        const QJsonObject lead = v.toObject();
        const qint64 id = lead.value("id").toInteger();
        StageColumn* column = columns_.value(lead.value("status").toString(), columns_.value("new"));
        auto* card = new LeadCard(lead, this);
        cards_.insert(id, card);
        leads_.insert(id, lead);
        column->add(card);
    }
    recount();
}

void LeadBoard::place(qint64 leadId, const QString& stage) {
    LeadCard* card = cards_.value(leadId);
    StageColumn* column = columns_.value(stage);
    // Has to come before leads_[leadId], which would otherwise add an empty record for an unknown
    // id.
    if (!card || !column) return;
    leads_[leadId].insert("status", stage);
    column->add(card);
    recount();
}

// Gives an empty string for an unknown lead.
QString LeadBoard::stageOf(qint64 leadId) const {
    return leads_.value(leadId).value("status").toString();
}

LeadCard* LeadBoard::card(qint64 leadId) const {
    return cards_.value(leadId);
}

StageColumn* LeadBoard::column(const QString& stage) const {
    return columns_.value(stage);
}

void LeadBoard::dropOn(qint64 leadId, const QString& stage) {
    if (!leads_.contains(leadId) || stageOf(leadId) == stage) return; // its own column: nothing
    // The record sent still carries the old status, so the receiver can read from it where the
    // card came from.
    emit moveRequested(leads_.value(leadId), stage);
}

// Steps through stages() by position: from "contacted" at 1, a step of 1 asks for "qualified" at
// 2. A step of -1 from "new" gives -1 and does nothing, so the ends do not wrap round.
void LeadBoard::moveBy(qint64 leadId, int step) {
    const auto& stages = lead_choices::stages();
    int at = 0;
    while (at < stages.size() && stages[at].value != stageOf(leadId))
        ++at;
    const int to = at + step;
    if (to < 0 || to >= stages.size()) return;
    dropOn(leadId, stages[to].value);
    // Gives the card the focus again so the keys can be pressed repeatedly. It is looked up
    // afresh, as a slot run by dropOn() may have replaced the cards.
    if (LeadCard* c = cards_.value(leadId)) c->setFocus();
}

// Counts the records' statuses, not the widgets, so a record has to be updated before this runs. A
// stage with no leads gets 0 and shows its empty text.
void LeadBoard::recount() {
    QHash<QString, int> counts;
    for (const QJsonObject& lead : std::as_const(leads_))
        ++counts[lead.value("status").toString()];
    for (StageColumn* c : std::as_const(columns_))
        c->setCount(counts.value(c->stage()));
}
