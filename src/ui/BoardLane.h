#pragma once
#include <QListWidget>
#include <functional>

// One column of a board: cards as list entries (the record id in UserRole)
// that can be dragged to another lane. A drop asks the board to move the
// record instead of moving the entry, so the board stays the one place that
// decides where a card stands.
class BoardLane : public QListWidget {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-norvy-card";
    using Drop = std::function<void(const QString& id)>;

    BoardLane(const QString& key, Drop drop, QWidget* parent = nullptr);
    const QString& key() const { return key_; }

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString key_;
    Drop drop_;
};
