#include "EmployeeDocumentsTab.h"

#include "core/Formats.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {
QString dated(const QString& prefix, const QJsonValue& v) {
    const QString shown = formats::shortDate(v.toString());
    return prefix + (shown.isEmpty() ? QStringLiteral("—") : shown);
}
QString link(const QJsonObject& d) {
    for (const char* f : {"public_url", "url", "file_url", "download_url"})
        if (const QString u = d.value(f).toString(); !u.isEmpty()) return u;
    return {};
}
QList<RecordColumn> columns() {
    RecordColumn actions = RecordColumn::of("Actions", {}, 110).as(RecordColumn::Actions);
    actions.actions = {"document", "x"};
    actions.actionTips = {"Open", "Delete"};
    return {
        RecordColumn::computed("Title",
                               [](const QJsonObject& d) {
                                   QString t = d.value("title").toString();
                                   if (t.isEmpty())
                                       t = d.value("file_name").toString(d.value("filename").toString());
                                   if (t.isEmpty())
                                       t = QStringLiteral("Document %1").arg(d.value("id").toInteger());
                                   const QString notes = d.value("notes").toString();
                                   return notes.isEmpty() ? t : t + " — " + notes;
                               })
            .emphasised(),
        RecordColumn::computed("Dates",
                               [](const QJsonObject& d) {
                                   return dated("Issued: ", d.value("issue_date")) + "  " +
                                          dated("Expires: ", d.value("expiry_date"));
                               }),
        RecordColumn::computed(
            "Link",
            [](const QJsonObject& d) { return link(d).isEmpty() ? QStringLiteral("No file URL") : "Open"; },
            100),
        actions};
}
} // namespace

EmployeeDocumentsTab::EmployeeDocumentsTab(AppContext& app, StatusBanners* banners, QWidget* parent)
    : DetailTab(parent), app_(app), banners_(banners) {
    setObjectName("employeeDocumentsTab");
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::text("Employee Documents", "cardTitle"));
    titles->addWidget(
        form::text("Upload compliance and profile documents linked to this employee.", "muted"));
    head->addLayout(titles, 1);
    count_ = form::text({}, "badge");
    head->addWidget(count_, 0, Qt::AlignTop);
    v->addLayout(head);

    auto* grid = new QGridLayout;
    const auto add = [&](int row, int column, const QString& key, const QString& label,
                         const QString& placeholder) {
        auto* cell = new QVBoxLayout;
        cell->addWidget(form::fieldLabel(label));
        QLineEdit* e = form::input(placeholder, "document_" + key);
        fields_.insert(key, e);
        cell->addWidget(e);
        grid->addLayout(cell, row, column);
    };
    add(0, 0, "title", "Title", "Signed employment contract");
    auto* fileCell = new QVBoxLayout;
    fileCell->addWidget(form::fieldLabel("File"));
    auto* fileRow = new QHBoxLayout;
    auto* choose = new QPushButton("Choose File");
    fileLabel_ = form::text("No file chosen", "muted");
    fileRow->addWidget(choose);
    fileRow->addWidget(fileLabel_, 1);
    fileCell->addLayout(fileRow);
    grid->addLayout(fileCell, 0, 1);
    add(1, 0, "issue_date", "Issue Date", "YYYY-MM-DD");
    add(1, 1, "expiry_date", "Expiry Date", "YYYY-MM-DD");
    add(2, 0, "notes", "Notes", "Optional document notes");
    v->addLayout(grid);
    upload_ = form::primary("Upload Document");
    upload_->setObjectName("uploadDocument");
    v->addWidget(upload_, 0, Qt::AlignLeft);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Choose a document");
        if (!path.isEmpty()) setFile(path);
    });
    connect(upload_, &QPushButton::clicked, this, &EmployeeDocumentsTab::upload);

    list_ = new RecordListView(columns());
    list_->table()->setObjectName("employeeDocumentTable");
    list_->setLoadingText("Loading documents...");
    list_->setEmptyText("No employee documents uploaded yet.");
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& d) {
        if (action == 0) return open(d);
        ConfirmDialog::ask(
            this, "Delete document", "Delete this employee document?", "Delete",
            [this, id = d.value("id").toInteger()](ConfirmDialog::Done done) { remove(id, done); });
    });
    connect(list_, &RecordListView::activated, this, &EmployeeDocumentsTab::open);
    v->addWidget(list_);
    v->addStretch();
    show({});
}

void EmployeeDocumentsTab::setEmployee(const QString& key, const QJsonArray& embedded) {
    key_ = key;
    if (!isLoaded()) show(embedded);
}

void EmployeeDocumentsTab::show(const QJsonArray& documents) {
    QJsonArray kept;
    for (const QJsonValue& d : documents)
        if (d.toObject().value("id").isDouble()) kept.append(d);
    list_->showRecords(kept);
    count_->setText(QStringLiteral("%1 documents").arg(kept.size()));
}

QString EmployeeDocumentsTab::countText() const {
    return count_->text();
}

void EmployeeDocumentsTab::load() {
    if (key_.isEmpty()) return;
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            employee_ops::listEmployeeDocuments(*app_.service, app_.session->portfolioId(), key_, ctx,
                                                std::move(done));
        },
        {"documents", "items"}, 0);
    list_->onLoaded([this](const Reply&) {
        count_->setText(QStringLiteral("%1 documents").arg(list_->loaded().size()));
    });
    list_->restart();
}

void EmployeeDocumentsTab::setFile(const QString& path) {
    file_ = path;
    fileLabel_->setText(QFileInfo(path).fileName());
}

void EmployeeDocumentsTab::setField(const QString& key, const QString& text) {
    if (fields_.contains(key)) fields_[key]->setText(text);
}

void EmployeeDocumentsTab::upload() {
    if (file_.isEmpty()) return banners_->setError("Choose a file before uploading a document");
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) return banners_->setError("Failed to upload employee document");
    const FormField file{"file", f.readAll(), QFileInfo(file_).fileName(),
                         QMimeDatabase().mimeTypeForFile(file_).name()};
    QJsonObject fields{{"document_type", "supporting_document"}};
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if (const QString t = it.value()->text().trimmed(); !t.isEmpty()) fields.insert(it.key(), t);
    upload_->setText("Uploading...");
    upload_->setEnabled(false);
    employee_ops::uploadEmployeeDocument(*app_.service, app_.session->portfolioId(), key_, file, fields, this,
                                         [this](const Reply& r) {
                                             upload_->setText("Upload Document");
                                             upload_->setEnabled(true);
                                             if (!r) return banners_->setError(r.error);
                                             banners_->setSuccess("Employee document uploaded successfully");
                                             for (QLineEdit* e : fields_)
                                                 e->clear();
                                             file_.clear();
                                             fileLabel_->setText("No file chosen");
                                             reload();
                                             emit changed();
                                         });
}

void EmployeeDocumentsTab::remove(qint64 id, const std::function<void(const QString&)>& answered) {
    employee_ops::deleteEmployeeDocument(*app_.service, app_.session->portfolioId(), key_, id, this,
                                         [this, answered](const Reply& r) {
                                             if (answered) answered(r ? QString() : r.error);
                                             if (!r) return banners_->setError(r.error);
                                             banners_->setSuccess("Employee document deleted successfully");
                                             reload();
                                             emit changed();
                                         });
}

// The file comes from the service with the member's credentials and is offered for saving.
void EmployeeDocumentsTab::open(const QJsonObject& d) {
    const QString path = link(d);
    if (path.isEmpty()) return;
    employee_ops::fetchEmployeeFile(*app_.service, path, this, [this, d](const ServiceResult& r) {
        if (!r.ok)
            return banners_->setError(r.error.isEmpty() ? "Failed to load employee documents" : r.error);
        const QString target =
            QFileDialog::getSaveFileName(this, "Save document", d.value("file_name").toString());
        if (target.isEmpty()) return;
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(r.raw) != r.raw.size() || !out.commit())
            banners_->setError("The document could not be saved there.");
    });
}
