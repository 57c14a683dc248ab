#pragma once
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class StateView;
class StatusBanners;

// A tab of a detail screen: a class of its own that loads what it shows the
// first time it is opened, and again on reload().
class DetailTab : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void load() = 0;
    bool isLoaded() const { return loaded_; }
    void reload() {
        loaded_ = true;
        load();
    }

private:
    friend class DetailShell;
    bool loaded_ = false;
};

// The frame of every detail screen: a back link, title with a status badge and
// subtitle, actions that wrap on narrow windows, banners, then the record's
// content: summaries, tabs in a card, and sections (cards of their own). Until
// the record has loaded it shows the loading state, after a failed load the
// error with "Retry" instead of a blank page, and "nothing here" when there is
// no record. Footers stay in view in every state.
class DetailShell : public QWidget {
    Q_OBJECT
public:
    explicit DetailShell(QWidget* parent = nullptr);
    void setTitle(const QString& title, const QString& subtitle = {});
    // A status badge beside the title (tone "good", "alarm", "info", "warn", "muted"); "" hides it.
    void setBadge(const QString& text, const QString& tone = "muted");
    QPushButton* addBackLink(const QString& text);
    QPushButton* addAction(const QString& text, const QString& kind = {});
    void addActionWidget(QWidget* widget);
    // The tabs sit in a card; its title shows above them when given.
    void setTabsTitle(const QString& title);
    void addTab(const QString& title, DetailTab* tab);
    // Content above the tabs (summary cards, notes).
    void addSummary(QWidget* widget);
    // Content below the tabs (the cards of a screen without tabs).
    void addSection(QWidget* widget, int stretch = 0);
    // Below the content, in every state (a diagnostics card).
    void addFooter(QWidget* widget);
    StatusBanners* banners() const { return banners_; }
    QTabWidget* tabs() const { return tabs_; }
    StateView* state() const { return state_; }

    void showLoading(const QString& text = "Loading…");
    void showError(const QString& message);
    void showEmpty(const QString& title, const QString& text = {});
    void showContent();
    bool contentShown() const { return contentShown_; }
    // Loads the open tab again and marks the others to load when opened (after a change of portfolio).
    void reloadTabs();

signals:
    void retryRequested();

private:
    void showState(bool content);
    bool contentShown_ = false;
    QLabel *title_, *subtitle_, *badge_, *tabsTitle_;
    QWidget *back_, *actions_;
    StatusBanners* banners_;
    QWidget* content_;
    QVBoxLayout *contentLayout_, *footers_;
    QFrame* tabsCard_;
    StateView* state_;
    QTabWidget* tabs_;
};
