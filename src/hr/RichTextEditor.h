#pragma once
#include <QWidget>

class QTextEdit;

// Qt's rich-text editor with a toolbar (bold, italic, underline, lists, alignment, rule, undo,
// redo). Its HTML is what the document's body becomes; the service cleans it with its allow-list.
class RichTextEditor : public QWidget {
    Q_OBJECT
public:
    explicit RichTextEditor(const QString& placeholder, QWidget* parent = nullptr);
    QString html() const;
    void setHtml(const QString& html);
    bool isEmpty() const;
    QTextEdit* editor() const { return edit_; }

signals:
    void changed();

private:
    QTextEdit* edit_;
};
