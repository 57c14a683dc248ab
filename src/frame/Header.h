#pragma once
#include "nav/AppContext.h"

#include <QWidget>

class GlobalSearch;
class QLabel;
class QPushButton;
class QLineEdit;

// The header across the top of the signed-in frame: the menu button (narrow
// windows), "Add", global search, refresh, guides, theme, notifications, the
// portfolio switcher, the user menu and "Logout". A visitor sees the
// product's name and "Sign In" / "Get Started" instead. Narrower windows get
// a shorter search box and shortened names, never items drawn over each other.
class Header : public QWidget {
    Q_OBJECT
public:
    Header(AppContext& app, bool narrow, QWidget* parent = nullptr);
    void setNarrow(bool narrow);
    void setUnreadCount(int count);
    QString badgeText() const;
    GlobalSearch* search() const { return globalSearch_; }
    // "9+" above nine, nothing for none.
    static QString badgeFor(int count);

signals:
    void menuRequested();
    void refreshRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void fit();
    QPushButton* portfolioSwitcher();
    QPushButton* userMenu();

    AppContext& app_;
    bool narrow_ = false;
    int unread_ = 0;
    bool searchOpen_ = false; // narrow windows: the search bar in place of the header's items
    QWidget* content_ = nullptr;
    QLabel* badge_ = nullptr;
    QPushButton* switcher_ = nullptr;
    QPushButton* userButton_ = nullptr;
    QLineEdit* search_ = nullptr;
    GlobalSearch* globalSearch_;
};
