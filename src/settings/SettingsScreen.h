#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
class QTabBar;
class SettingsForm;
class StateView;

// "/settings": the portfolio's settings in seven categories, one tab each (the query key `tab`),
// each read when its tab or the portfolio changes and saved whole; export to a JSON file, import
// of one (all or nothing, the refused keys listed) and the reset of the open category.
class SettingsScreen : public Screen {
    Q_OBJECT
public:
    struct Category {
        QString key, title, description;
        bool operator==(const Category& other) const { return key == other.key; }
    };
    static const QList<Category>& categories();
    // The open category from the query: its `tab` when it names one, else "company".
    static QString tabOf(const QString& queryTab);
    static QString exportFileName(qint64 pid) {
        return QStringLiteral("portfolio-%1-settings.json").arg(pid);
    }

    explicit SettingsScreen(const ScreenArgs& args);
    QString currentTab() const { return tab_; }
    SettingsForm* form() const { return form_; }
    // What the buttons do once the file is chosen.
    void exportTo(const QString& path);
    void importFrom(const QString& path);
    void save();
    void reset(); // asks first

private:
    void open(const QString& tab);
    void load();

    AppContext& app_;
    QString tab_;
    QTabBar* tabs_;
    QLabel *title_, *description_;
    StateView* state_;
    SettingsForm* form_;
    QLabel* empty_;
    QPushButton *reload_, *save_;
    int asked_ = 0;
};
