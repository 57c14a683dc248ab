/*
 * Keeps one chosen JSON record on a button and, on a click, opens a popup whose list is filled by
 * the search callback. Typed text passes through the delay timer into search(), the answer lands
 * in show(), and choose() turns a picked row back into a record. List rows refer to records by
 * their index in found_, so the two have to be replaced together. Keyboard focus stays in the
 * search box while the popup is in use, and the event filter moves the list from there.
 */
#include "RecordPicker.h"

#include "FormParts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Values start at 1 because an unset role reads as 0 through toInt(), so message rows match
// neither kind.
enum EntryKind { Record = 1, Create = 2 };
// Kept apart from Qt::UserRole, which holds the record's index in found_.
constexpr int kKindRole = Qt::UserRole + 1;
} // namespace

RecordPicker::RecordPicker(QWidget* parent) : QWidget(parent) {
    setObjectName("recordPicker");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QPushButton;
    button_->setObjectName("pickerButton");
    button_->setMinimumHeight(38);
    layout->addWidget(button_);
    // Qt::Popup makes the frame a window of its own that closes on a click outside it, while this
    // widget still owns it.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName("pickerPopup");
    auto* pv = new QVBoxLayout(popup_);
    pv->setContentsMargins(8, 8, 8, 8);
    searchBox_ = new QLineEdit;
    searchBox_->setObjectName("pickerSearch");
    searchBox_->setClearButtonEnabled(true);
    heading_ = new QLabel;
    heading_->setObjectName("navHeading");
    heading_->hide();
    list_ = new QListWidget;
    list_->setWordWrap(true);
    pv->addWidget(searchBox_);
    pv->addWidget(heading_);
    pv->addWidget(list_);
    popup_->resize(340, 320);
    searchBox_->installEventFilter(this);
    delay_.setSingleShot(true);
    delay_.setInterval(kSearchDelayMs);
    connect(button_, &QPushButton::clicked, this, &RecordPicker::open);
    // textEdited fires for the user's typing but not for clear(), so open() does not set the timer
    // going. Each key restarts the countdown.
    connect(searchBox_, &QLineEdit::textEdited, &delay_, qOverload<>(&QTimer::start));
    connect(&delay_, &QTimer::timeout, this, [this] { search(searchBox_->text()); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });
    refreshButton();
}

void RecordPicker::setLabel(Label label, Label detail) {
    label_ = std::move(label);
    detail_ = std::move(detail);
    refreshButton();
}

void RecordPicker::setPlaceholder(const QString& text) {
    placeholder_ = text;
    refreshButton();
}

void RecordPicker::setSearchPlaceholder(const QString& text) {
    searchBox_->setPlaceholderText(text);
}

void RecordPicker::setHeading(const QString& text) {
    heading_->setText(text);
    heading_->setVisible(!text.isEmpty());
}

void RecordPicker::setCurrent(const QJsonObject& record) {
    current_ = record;
    refreshButton();
}

void RecordPicker::clear() {
    setCurrent({});
}

// Going through QVariant lets a numeric id 12 and a string id "12" both give "12"; a missing field
// gives an empty string.
QString RecordPicker::currentId() const {
    return current_.value(idField_).toVariant().toString();
}

void RecordPicker::setBusy(bool busy) {
    busy_ = busy;
    button_->setEnabled(!busy);
    refreshButton();
}

// Busy wins over a chosen record. The test for label_ comes before the call because calling an
// empty std::function throws.
QString RecordPicker::buttonText() const {
    if (busy_) return QStringLiteral("Loading…");
    if (current_.isEmpty() || keepsPlaceholder_ || !label_) return placeholder_;
    return label_(current_);
}

void RecordPicker::refreshButton() {
    button_->setText(form::menuText(buttonText()));
}

void RecordPicker::open() {
    searchBox_->clear();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    searchBox_->setFocus();
    // Searches directly rather than through the timer, so the list starts to fill without the
    // typing delay.
    search({});
}

bool RecordPicker::isOpen() const {
    return popup_->isVisible();
}

void RecordPicker::search(const QString& text) {
    // Drops a pending timed search, which would otherwise repeat this one.
    delay_.stop();
    if (!search_) return;
    // Numbers each search so that late answers can be told apart: "a" takes 1 and "ab" takes 2, so
    // an answer to 1 then finds searches_ at 2 and is dropped. The count, the flag and the loading
    // row are set before the call because the callback may answer at once.
    const int mine = ++searches_;
    loading_ = true;
    list_->clear();
    list_->addItem("Loading…");
    search_(
        text.trimmed(), this,
        [this, mine, guard = QPointer<RecordPicker>(this)](const QJsonArray& records, const QString& error) {
            if (!guard || mine != searches_) return; // a newer search is on its way
            loading_ = false;
            show(records, error);
        });
}

void RecordPicker::refresh() {
    // A closed popup needs nothing, since open() always searches afresh.
    if (isOpen()) search(searchBox_->text());
}

void RecordPicker::show(const QJsonArray& records, const QString& error) {
    // An error empties found_, so no record from an earlier search stays behind the message.
    found_ = error.isEmpty() ? records : QJsonArray();
    list_->clear();
    if (!error.isEmpty()) {
        list_->addItem(error);
    } else {
        for (qsizetype i = 0; i < found_.size(); ++i) {
            const QJsonObject r = found_.at(i).toObject();
            QString text = label_ ? label_(r) : r.value(idField_).toVariant().toString();
            if (detail_ && !detail_(r).isEmpty()) text += "\n" + detail_(r);
            auto* item = new QListWidgetItem(text);
            item->setData(Qt::UserRole, int(i));
            item->setData(kKindRole, Record);
            list_->addItem(item);
        }
        if (found_.isEmpty()) list_->addItem(emptyText_);
    }
    // Added after an error or an empty result too, so a new record can still be asked for.
    if (!createText_.isEmpty()) {
        auto* item = new QListWidgetItem(createText_);
        item->setData(kKindRole, Create);
        list_->addItem(item);
    }
    // Selects the first row that can be chosen. With no records and a create text, row 0 is the
    // empty text and row 1 becomes current, so Enter creates.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->data(kKindRole).isValid()) {
            list_->setCurrentRow(row);
            break;
        }
}

QStringList RecordPicker::entries() const {
    QStringList out;
    for (int row = 0; row < list_->count(); ++row)
        out << list_->item(row)->text();
    return out;
}

void RecordPicker::choose(int row) {
    QListWidgetItem* item = list_->item(row);
    // Covers a row out of range, including the -1 that currentRow() gives when no row is current.
    if (!item) return;
    const int kind = item->data(kKindRole).toInt();
    if (kind == Create) {
        popup_->hide();
        return emit createRequested(searchBox_->text().trimmed());
    }
    if (kind != Record) return; // "Loading…", the empty text or an error
    // Takes a copy first, because a slot on chosen may start a new search that clears the list and
    // its items.
    const QJsonObject record = found_.at(item->data(Qt::UserRole).toInt()).toObject();
    popup_->hide();
    setCurrent(record);
    emit chosen(record);
}

bool RecordPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const int step = key == Qt::Key_Down ? 1 : -1;
            // With three rows, Down on row 2 gives 3 and is held at 2. The inner max keeps the
            // upper bound at 0 for an empty list, as std::clamp needs bounds in order.
            list_->setCurrentRow(std::clamp(list_->currentRow() + step, 0, std::max(0, list_->count() - 1)));
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter within the delay after typing only starts the search; a further Enter, once
            // records are listed, chooses the current row.
            if (delay_.isActive())
                search(searchBox_->text()); // the list catches up with the text first
            else
                choose(list_->currentRow());
            return true;
        }
        if (key == Qt::Key_Escape) {
            popup_->hide();
            button_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
