#pragma once
#include "Navigation.h"
#include "nav/AppContext.h"

#include <QWidget>
#include <memory>

class QVBoxLayout;
class QScrollArea;
class QComboBox;
class ProjectNavigator;

// The sidebar: the product mark, the layout mode, the entries of the mode and
// the user block. 240 wide expanded, 76 collapsed; the state is kept under
// "sidebar-state".
class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExpandedWidth = 240;
    static constexpr int kCollapsedWidth = 76;

    // A panel is the slide-in sidebar of narrow windows: always expanded, its state not stored.
    explicit Sidebar(AppContext& app, bool panel = false, QWidget* parent = nullptr);
    bool isExpanded() const { return state_->expanded(); }
    void setExpanded(bool expanded);
    // A window too narrow for the open sidebar and the page beside it shows it collapsed, without
    // changing the stored choice; given room again, it shows as chosen.
    void setCramped(bool cramped);
    void toggleExpanded() { setExpanded(!isExpanded()); }
    bool isGroupOpen(const QString& id) const { return state_->isOpen(id); }
    // Titles of the entries shown, for tests.
    QStringList entryTitles() const;
    ProjectNavigator* projectNavigator() const { return projects_; }
    // Clicks a group header, as the user would.
    void clickGroup(const QString& id);

signals:
    void expandedChanged(bool expanded);

private:
    bool collapsedForRoom_ = false;
    void rebuild();
    QWidget* top();
    QWidget* userBlock();

    AppContext& app_;
    std::unique_ptr<navigation::SidebarState> state_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    ProjectNavigator* projects_ = nullptr; // Productivity mode's, kept across rebuilds
    const bool panel_;
};

// The user's initials in a circle, or "UN" without a user.
QString initialsOf(const QJsonObject& user);
