#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class QLineEdit;
class QLabel;
class QGridLayout;
class QVBoxLayout;

// "/guides": the how-to guides with search and category filters.
class GuidesScreen : public Screen {
    Q_OBJECT
public:
    explicit GuidesScreen(const ScreenArgs& args);
    QStringList shownTitles() const;
    void setSearch(const QString& text);
    void setCategory(const QString& category);

private:
    void refresh();
    AppContext& app_;
    QLineEdit* search_;
    QString category_;
    QLabel* summary_;
    QWidget* filters_;
    QGridLayout* cards_;
    QWidget* empty_;
    QStringList shown_;
};
