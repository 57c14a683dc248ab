#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class StatusBanners;

// "/payroll/runs/create": a new run on a page, its dates starting at this month's first and last
// day; an end before the start is refused here, an equal one accepted.
class CreateRunScreen : public Screen {
    Q_OBJECT
public:
    explicit CreateRunScreen(const ScreenArgs& args);
    QDateEdit *start, *end, *payment;
    QPlainTextEdit* notes;
    QPushButton* submit;
    StatusBanners* banners;
    QLabel* summary;

private:
    void save();
    void summarise();
    AppContext& app_;
};
