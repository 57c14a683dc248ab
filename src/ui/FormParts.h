#pragma once
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QString>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Small builders for the pieces every form uses, so screens read as their layout.
namespace form {
QLabel* heading(const QString& text); // the screen's or card's title
QLabel* line(const QString& text);    // a muted sentence
QLabel* fieldLabel(const QString& text, bool required = false);
// A word-wrapped label styled by its object name ("muted", "cardTitle", "statNumber"…).
QLabel* text(const QString& text, const QString& objectName = {});
// A raised card.
class QFrame* card();
// The scrolling page a screen lays itself out on: answers the page's layout.
QVBoxLayout* scrollPage(QWidget* screen);
QLineEdit* input(const QString& placeholder, const QString& objectName = {});
QPushButton* primary(const QString& text);
QPushButton* link(const QString& text);
// User text for a button or menu entry: "&" stays "&" instead of marking a shortcut.
inline QString menuText(QString text) {
    return text.replace('&', QStringLiteral("&&"));
}
// A scroll area around content that may be taller than the room it gets.
QScrollArea* scrolling(QWidget* content);
// Caps a dialog's height to the screen it opens on, so its buttons stay in view.
void keepOnScreen(QWidget* dialog);
// Numbered steps side by side ("1. Title" over its sentence), for a "How it works" card.
QHBoxLayout* numberedSteps(const QList<QPair<QString, QString>>& steps);
// Label above field, added to the layout.
void addField(QVBoxLayout* layout, const QString& label, QWidget* field, bool required = false);

// A password field with a show/hide switch beside it.
class PasswordField : public QWidget {
    Q_OBJECT
public:
    PasswordField(const QString& placeholder, const QString& showText = "Show password",
                  const QString& hideText = "Hide password", QWidget* parent = nullptr);
    QLineEdit* edit() const { return edit_; }
    QString text() const { return edit_->text(); }

private:
    QLineEdit* edit_;
};
} // namespace form
