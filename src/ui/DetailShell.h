#pragma once
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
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

// The frame of every detail screen: title and subtitle, actions that wrap on
// narrow windows, banners, and tabs; until the record has loaded, the loading
// state, and after a failed load the error with "Retry" instead of a blank page.
class DetailShell : public QWidget {
    Q_OBJECT
public:
    explicit DetailShell(QWidget* parent = nullptr);
    void setTitle(const QString& title, const QString& subtitle = {});
    QPushButton* addAction(const QString& text, const QString& kind = {});
    void addTab(const QString& title, DetailTab* tab);
    // Content above the tabs (summary cards).
    void addSummary(QWidget* widget);
    StatusBanners* banners() const { return banners_; }
    QTabWidget* tabs() const { return tabs_; }
    StateView* state() const { return state_; }

    void showLoading();
    void showError(const QString& message);
    void showContent();
    // Loads the open tab again and marks the others to load when opened (after a change of portfolio).
    void reloadTabs();

signals:
    void retryRequested();

private:
    QLabel *title_, *subtitle_;
    QWidget* actions_;
    StatusBanners* banners_;
    QStackedWidget* stack_;
    QWidget* content_;
    StateView* state_;
    QTabWidget* tabs_;
};
