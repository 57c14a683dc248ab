#pragma once
#include "InvoiceCreateRules.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class ClientPicker;
class ConfirmDialog;
class DocumentView;
class LineItemEditor;
class QComboBox;
class QKeyEvent;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RecordPicker;
class StatusBanners;
class TaxRatePicker;

// "/create-invoice": a new invoice in four steps (details, items, extras,
// review) beside a live snapshot and, on review, the document as it will be
// sent; created in one request with its HTML, then e-mailed or saved.
class InvoiceCreateScreen : public Screen {
    Q_OBJECT
public:
    explicit InvoiceCreateScreen(const ScreenArgs& args);

    enum Step { Details, Items, Extras, Review };
    void showStep(int step);
    int step() const { return step_; }
    bool complete(int step) const;

    // What a user does on the form.
    void chooseClient(const QString& id);
    LineItemEditor* items() const { return items_; }
    void chooseTaxRate(int index); // 0 is "None"
    TaxRatePicker* taxChoice() const { return tax_; }
    ConfirmDialog* submit(); // opens "Confirm Invoice Creation"

    const invoice_create::Form& form() const { return form_; }
    const QJsonArray& services() const { return services_; }
    QString html() const; // the document rendered now
    QString snapshotText() const;
    StatusBanners* banners() const { return banners_; }
    bool previewShown() const;
    // The template chooser: the studio's current draft, the built-in template, the saved ones.
    RecordPicker* templateChooser() const { return templateChoice_; }
    QJsonArray templateChoices() const;
    void openTemplatePreview();
    void openStudio();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QJsonObject draftTemplate() const;
    QJsonObject portfolio() const; // the session's, with the banking details the document prints
    QWidget* buildDetails();
    QWidget* buildItems();
    QWidget* buildExtras();
    QWidget* buildReview();
    QWidget* buildRail();
    void load();
    void takeNextNumber(std::function<void()> then);
    void refresh();
    void renderPreview();
    void create(std::function<void(const QString&)> done, int attempt = 0);
    QJsonObject client() const;

    AppContext& app_;
    invoice_create::Form form_;
    QJsonObject template_, banking_;
    QJsonArray clients_, services_, savedTemplates_;
    bool ratesLoaded_ = false;
    bool numberTyped_ = false; // a number of the user's own, kept over the series' proposal
    int step_ = Details;

    StatusBanners* banners_;
    QList<QPushButton*> stepButtons_;
    QStackedWidget* pages_;
    ClientPicker* clientPicker_;
    QLineEdit *number_, *discount_, *terms_;
    QDateEdit *issue_, *due_;
    LineItemEditor* items_;
    TaxRatePicker* tax_;
    RecordPicker* templateChoice_;
    QPlainTextEdit* notes_;
    QLabel *reviewSummary_, *snapshot_, *templateName_, *previewTitle_, *previewTiming_, *currentStep_,
        *stepCount_;
    QWidget* previewBox_;
    DocumentView* preview_ = nullptr;
    QPushButton *previous_, *continue_, *createReview_;
};
