#pragma once
#include "TemplateStudio.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QList>

class DocumentView;
class DialogFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class StateView;
class StatusBanners;
class StepFormDialog;

// "/invoice-templates/studio" (and its "/new" and "/edit/:templateId" forms): the gallery of the
// built-in and saved invoice templates, each drawn as a real invoice of sample data; a template is
// previewed at full size, downloaded as a PDF, or made the current draft the create screen offers.
class TemplateStudioScreen : public Screen {
    Q_OBJECT
public:
    explicit TemplateStudioScreen(const ScreenArgs& args);

    const QList<template_studio::Entry>& entries() const { return entries_; }
    int selected() const { return selected_; }
    void select(int index, bool openPreview = false);
    void downloadPdf();
    void useAsDraft();
    // "Edit a copy": the selected template's title, labels, colours and sections in a form,
    // saved as a new template of the portfolio, which the gallery then selects.
    StepFormDialog* editCopy();
    // The HTML a preview of entry `index` shows at `scale`.
    QString previewHtml(int index, double scale) const;
    DialogFrame* previewDialog() const { return dialog_; }
    StatusBanners* banners() const { return banners_; }
    StateView* state() const { return state_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void show(const QList<template_studio::Entry>& entries);
    void layCards();
    void refreshHeader();
    void openPreview();
    QString returnTo() const;

    AppContext& app_;
    QString routeId_, sourceTemplate_, returnTo_;
    QList<template_studio::Entry> entries_;
    int selected_ = -1;
    bool busy_ = false;
    StatusBanners* banners_;
    StateView* state_;
    QLabel *selectionBadge_, *status_;
    QPushButton *download_, *useDraft_, *copy_;
    QWidget* cardsBox_;
    QGridLayout* cards_;
    QList<QWidget*> cardWidgets_;
    DialogFrame* dialog_ = nullptr;
    QList<QPushButton*> dialogButtons_;
};
