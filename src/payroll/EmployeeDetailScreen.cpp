#include "EmployeeDetailScreen.h"

#include "EmployeeDocumentsTab.h"
#include "EmployeeEditWizard.h"
#include "EmployeePayTab.h"
#include "EmployeePhotoDialog.h"
#include "EmployeeReportTab.h"
#include "EmployeeRules.h"
#include "EmployeeTabs.h"
#include "Money.h"
#include "nav/Router.h"
#include "payroll/leave/EmployeeLeaveTab.h"
#include "payroll/leave/EmployeeVariablePayTab.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/DetailShell.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
struct TabInfo {
    QString key, title, text, link, path;
};
const QList<TabInfo>& tabInfo() {
    static const QList<TabInfo> all = {
        {"overview", "Overview"},
        {"report", "Report", "No employee payroll report loaded yet.", "Payroll analytics",
         "/reports/payroll"},
        {"payslips", "Payslips"},
        {"deductions", "Deductions"},
        {"allowances", "Allowances"},
        {"employer_contributions", "Contributions"},
        {"overtime", "Overtime"},
        {"commissions", "Commissions"},
        {"leave", "Leave"},
        {"documents", "Documents"},
        {"records", "Records"},
    };
    return all;
}

// The payroll family an assignment tab shows, or "".
QString payFamily(const QString& tab) {
    return tab == "deductions"               ? "deductions"
           : tab == "allowances"             ? "allowances"
           : tab == "employer_contributions" ? "employer-contributions"
                                             : QString();
}

QPixmap round(const QPixmap& source, int side) {
    QPixmap out(side, side);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(0, 0, side, side);
    p.setClipPath(clip);
    p.drawPixmap(0, 0, source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    return out;
}
} // namespace

const QStringList& EmployeeDetailScreen::tabKeys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const TabInfo& t : tabInfo())
            k << t.key;
        return k;
    }();
    return keys;
}

EmployeeDetailScreen::EmployeeDetailScreen(const ScreenArgs& args)
    : app_(args.app), routeKey_(args.params.value("employeeId")),
      wantedTab_(args.location.queryValue("tab")) {
    setObjectName("employeeDetailScreen");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    shell_ = new DetailShell;
    v->addWidget(shell_);
    shell_->setTitle("Employee Details", "Employee Management / Employee Details");
    connect(shell_->addBackLink("Back to Employees"), &QPushButton::clicked, this,
            [this] { app_.router->navigate("/payroll"); });
    QPushButton* edit = shell_->addAction("Edit Employee", "primary");
    edit->setObjectName("editEmployee");
    connect(edit, &QPushButton::clicked, this, &EmployeeDetailScreen::openEdit);
    connect(shell_->addAction("Payslips"), &QPushButton::clicked, this,
            [this] { app_.router->navigate("/payroll/employee/" + routeKey_ + "/payslips"); });
    shell_->addSummary(buildProfile());

    overview_ = new EmployeeOverviewTab(employee_);
    records_ = new EmployeeRecordsTab(employee_);
    documents_ = new EmployeeDocumentsTab(app_, shell_->banners());
    connect(documents_, &EmployeeDocumentsTab::changed, this, &EmployeeDetailScreen::load);
    for (const TabInfo& t : tabInfo()) {
        DetailTab* tab = nullptr;
        if (t.key == "overview")
            tab = overview_;
        else if (t.key == "records")
            tab = records_;
        else if (t.key == "documents")
            tab = documents_;
        else if (t.key == "payslips")
            tab = new EmployeePayslipsTab(app_, routeKey_);
        else if (t.key == "report")
            tab = report_ = new EmployeeReportTab(app_);
        else if (t.key == "overtime" || t.key == "commissions")
            tab = variablePay_[t.key] = new EmployeeVariablePayTab(app_, t.key, routeKey_, shell_->banners());
        else if (t.key == "leave")
            tab = new EmployeeLeaveTab(app_, routeKey_, shell_->banners());
        else if (const QString family = payFamily(t.key); !family.isEmpty())
            tab = payTabs_[t.key] = new EmployeePayTab(app_, family, shell_->banners());
        else
            tab = new EmployeeLinkedTab(app_, t.text, t.link, t.path);
        tab->setObjectName("tab_" + t.key);
        shell_->addTab(t.title, tab);
    }
    connect(shell_, &DetailShell::retryRequested, this, &EmployeeDetailScreen::load);
    connect(app_.session, &AuthSession::portfolioChanged, this, &EmployeeDetailScreen::load);
    load();
}

QWidget* EmployeeDetailScreen::buildProfile() {
    auto* card = form::card();
    card->setObjectName("employeeProfileCard");
    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(20, 16, 20, 16);
    h->setSpacing(16);
    photo_ = new QLabel;
    photo_->setObjectName("employeePhoto");
    photo_->setFixedSize(72, 72);
    photo_->setAlignment(Qt::AlignCenter);
    h->addWidget(photo_, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    name_ = form::text({}, "cardTitle");
    status_ = form::text({}, "badge");
    nameRow->addWidget(name_);
    nameRow->addWidget(status_);
    nameRow->addStretch();
    text->addLayout(nameRow);
    details_ = form::text({}, "muted");
    details_->setObjectName("employeeProfileText");
    text->addWidget(details_);
    bandNote_ = form::text({}, "warning");
    bandNote_->setObjectName("salaryBandNote");
    text->addWidget(bandNote_);
    h->addLayout(text, 1);
    auto* buttons = new QVBoxLayout;
    addPhoto_ = new QPushButton("Add Photo");
    addPhoto_->setObjectName("addPhoto");
    removePhoto_ = new QPushButton("Remove Photo");
    removePhoto_->setObjectName("removePhoto");
    removePhoto_->setProperty("kind", "ghost");
    buttons->addWidget(addPhoto_);
    buttons->addWidget(removePhoto_);
    buttons->addStretch();
    h->addLayout(buttons);
    connect(addPhoto_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Choose a photo", {},
                                                          "Pictures (*.png *.jpg *.jpeg *.webp *.gif *.bmp)");
        if (!path.isEmpty()) choosePhoto(path);
    });
    connect(removePhoto_, &QPushButton::clicked, this, [this] {
        ConfirmDialog::ask(this, "Remove photo", "Remove this employee profile image?", "Remove",
                           [this](ConfirmDialog::Done done) { removePhoto(done); });
    });
    return card;
}

StatusBanners* EmployeeDetailScreen::banners() const {
    return shell_->banners();
}

QString EmployeeDetailScreen::key() const {
    return employee_rules::key(employee_, routeKey_);
}

void EmployeeDetailScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return;
    if (employee_.isEmpty()) shell_->showLoading("Loading employee details...");
    employee_ops::getEmployee(*app_.service, pid, routeKey_, this, [this](const Reply& r) {
        if (!r) {
            employee_ = {};
            shell_->showError(r.error);
            return markReady();
        }
        employee_ =
            r.payload.value("employee").isObject() ? r.payload.value("employee").toObject() : r.payload;
        if (employee_.isEmpty()) {
            shell_->showEmpty("Employee not found");
            return markReady();
        }
        show();
        markReady();
    });
}

void EmployeeDetailScreen::show() {
    const QString status = employee_.value("status").toString();
    name_->setText(employee_rules::fullName(employee_));
    status_->setText(status.isEmpty() ? "Unknown" : employee_rules::statusLabel(status));
    status_->setProperty("tone", employee_rules::statusTone(status));
    QStringList lines = {
        employee_.value("position").toString() + " • " + employee_.value("department").toString(),
        "Started " + employee_rules::longDate(
                         employee_.value("hire_date").toString(employee_.value("start_date").toString())),
        employee_rules::money(employee_.value("salary")) + " / month"};
    if (const QString code = employee_.value("employee_id").toString(); !code.isEmpty())
        lines << "Employee ID: " + code;
    details_->setText(lines.join('\n'));
    // Beyond the stored record: a salary outside the band of its title (or department).
    const QJsonObject band = employee_.value("salary_band").toObject();
    const QString where = band.value("position_in_band").toString();
    bandNote_->setVisible(where == "below" || where == "above");
    bandNote_->setText(
        QStringLiteral("Salary is %1 the %2 band (%3 to %4).")
            .arg(where, band.value("source").toString() == "job_title" ? "job title" : "department",
                 employee_rules::money(band.value("min")), employee_rules::money(band.value("max"))));
    const bool hasPhoto = !employee_rules::photoPath(employee_).isEmpty();
    addPhoto_->setText(hasPhoto ? "Change Photo" : "Add Photo");
    removePhoto_->setVisible(hasPhoto);
    loadPhoto();
    documents_->setEmployee(key(), employee_.value("documents").toArray());
    for (EmployeePayTab* tab : payTabs_)
        tab->setEmployee(key(), employee_.value("id").toInteger());
    for (EmployeeVariablePayTab* tab : variablePay_)
        tab->setEmployee(employee_);
    report_->setEmployee(key(), employee_);
    const int kept = shell_->tabs()->currentIndex();
    for (DetailTab* tab : QList<DetailTab*>{overview_, records_})
        tab->reload();
    // Deductions and allowances load with the employee; contributions when their tab opens.
    for (const char* k : {"deductions", "allowances"})
        payTabs_[k]->reload();
    shell_->showContent();
    if (!wantedTab_.isNull()) {
        openTab(tabKeys().contains(wantedTab_) ? wantedTab_ : "overview");
        wantedTab_ = QString();
    } else {
        shell_->tabs()->setCurrentIndex(kept);
    }
}

void EmployeeDetailScreen::loadPhoto() {
    const QString path = employee_rules::photoPath(employee_);
    const auto initials = [this] {
        photoShown_ = false;
        photo_->setPixmap({});
        photo_->setText(employee_rules::initials(employee_));
    };
    initials();
    if (path.isEmpty()) return;
    employee_ops::fetchEmployeeFile(*app_.service, path, this, [this, initials](const ServiceResult& r) {
        QPixmap picture;
        if (!r.ok || !picture.loadFromData(r.raw)) return initials(); // initials for the rest of the visit
        photo_->setText({});
        photo_->setPixmap(round(picture, 72));
        photoShown_ = true;
    });
}

bool EmployeeDetailScreen::showsPhoto() const {
    return photoShown_;
}

QString EmployeeDetailScreen::profileText() const {
    return name_->text() + '\n' + status_->text() + '\n' + details_->text();
}

QString EmployeeDetailScreen::currentTab() const {
    return tabKeys().value(shell_->tabs()->currentIndex());
}

void EmployeeDetailScreen::openTab(const QString& key) {
    const int at = tabKeys().indexOf(key);
    if (at >= 0) shell_->tabs()->setCurrentIndex(at);
}

EmployeeEditWizard* EmployeeDetailScreen::openEdit() {
    auto* wizard = new EmployeeEditWizard(app_, employee_, this);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    connect(wizard, &EmployeeEditWizard::updated, this, [this] {
        shell_->banners()->setSuccess("Employee updated successfully");
        load();
    });
    wizard->open();
    return wizard;
}

EmployeePhotoDialog* EmployeeDetailScreen::choosePhoto(const QString& path) {
    QFile f(path);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        shell_->banners()->setError("Please choose an image file for the employee profile photo");
        return nullptr;
    }
    auto* dialog = new EmployeePhotoDialog(image, QFileInfo(path).fileName(), bytes.size(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &EmployeePhotoDialog::failed, shell_->banners(), &StatusBanners::setError);
    connect(dialog, &EmployeePhotoDialog::cropped, this,
            [this, dialog](const QByteArray& jpeg, const QString& name) { uploadPhoto(jpeg, name, dialog); });
    dialog->open();
    return dialog;
}

void EmployeeDetailScreen::uploadPhoto(const QByteArray& jpeg, const QString& name,
                                       EmployeePhotoDialog* dialog) {
    employee_ops::uploadEmployeeProfileImage(
        *app_.service, app_.session->portfolioId(), key(),
        FormField{"profile_image", jpeg, name, "image/jpeg"}, this,
        [this, dialog = QPointer<EmployeePhotoDialog>(dialog)](const Reply& r) {
            if (dialog) dialog->setBusy(false);
            if (!r) return shell_->banners()->setError(r.error);
            if (dialog) dialog->accept();
            shell_->banners()->setSuccess("Employee profile image updated successfully");
            documents_->reload();
            load();
        });
}

void EmployeeDetailScreen::removePhoto(const std::function<void(const QString&)>& answered) {
    employee_ops::deleteEmployeeProfileImage(
        *app_.service, app_.session->portfolioId(), key(), this, [this, answered](const Reply& r) {
            if (answered) answered(r ? QString() : r.error);
            if (!r) return shell_->banners()->setError(r.error);
            shell_->banners()->setSuccess("Employee profile image removed successfully");
            load();
        });
}
