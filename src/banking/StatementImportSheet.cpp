#include "StatementImportSheet.h"

#include "OfxReader.h"
#include "core/LocalStore.h"
#include "service/BankingOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThread>

namespace {
constexpr int kPreviewRows = 20;
const QString kSavedKey = "import_templates";
const QStringList kLabels = {"Date *", "Description *", "Amount",    "Money In", "Money Out",
                             "Fee",    "Balance",       "Reference", "Type"};

struct Read {
    statement::Sheet sheet;
    QList<statement::Line> lines;
    bool ofx = false;
};

Read readBytes(const QByteArray& bytes, const statement::Template& layout) {
    Read r;
    if (ofx::looksLikeOfx(bytes)) {
        const ofx::Statement st = ofx::read(bytes);
        r.ofx = true;
        r.lines = st.lines;
        r.sheet.error = st.error;
        return r;
    }
    r.sheet = statement::readSheet(bytes, layout);
    r.lines = statement::readLines(r.sheet, statement::mappingFor(r.sheet, layout));
    return r;
}
} // namespace

StatementImportSheet::StatementImportSheet(AppContext& app, const QJsonArray& bankAccounts, QWidget* parent)
    : DialogFrame("Import Transactions", parent), app_(app) {
    setObjectName("statementImportSheet");
    resize(1000, 680);
    steps_ = new QStackedWidget;
    body()->addWidget(steps_);

    // Step 1: the bank's layout.
    auto* choose = new QWidget;
    auto* cv = new QVBoxLayout(choose);
    cv->addWidget(form::heading("Choose Your Bank Template"));
    cv->addWidget(form::line(
        "Select your bank for automatic column mapping, or use custom template to map columns manually."));
    auto* cards = new QGridLayout;
    int at = 0;
    QList<statement::Template> offered = statement::builtIns();
    offered += savedTemplates(app_);
    for (const statement::Template& t : offered) {
        auto* b = new QPushButton(
            t.isCustom() ? "Continue with Custom Template"
                         : QStringLiteral("%1\n%2 fields auto-mapped").arg(t.name).arg(t.columns.size()));
        b->setObjectName("template_" + t.name);
        b->setToolTip(t.note);
        b->setMinimumHeight(64);
        connect(b, &QPushButton::clicked, this, [this, name = t.name] { chooseTemplate(name); });
        cards->addWidget(b, at / 3, at % 3);
        ++at;
    }
    cv->addLayout(cards);
    cv->addStretch();
    steps_->addWidget(choose);

    // Step 2: the file.
    auto* upload = new QWidget;
    auto* uv = new QVBoxLayout(upload);
    QPushButton* backToBanks = form::link("Back to Bank Selection");
    uv->addWidget(backToBanks, 0, Qt::AlignLeft);
    QPushButton* browse = form::primary("Choose a CSV or OFX file");
    browse->setObjectName("browseStatement");
    uv->addWidget(form::text("Drop your CSV file here", "cardTitle"));
    uv->addWidget(form::text("or click to browse", "muted"));
    uv->addWidget(browse, 0, Qt::AlignLeft);
    fileNote_ = form::text({}, "muted");
    fileNote_->setObjectName("fileNote");
    uv->addWidget(fileNote_);
    uv->addStretch();
    steps_->addWidget(upload);
    setAcceptDrops(true);

    // Step 3: columns, range, preview.
    auto* map = new QWidget;
    auto* mv = new QVBoxLayout(map);
    QPushButton* backToUpload = form::link("Back to Upload");
    mv->addWidget(backToUpload, 0, Qt::AlignLeft);
    mv->addWidget(form::heading("Map CSV Columns to Fields"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < statement::kFields.size(); ++i) {
        auto* box = new QComboBox;
        box->setObjectName("map_" + statement::kFields[i]);
        grid->addWidget(form::fieldLabel(kLabels[i]), (i / 3) * 2, i % 3);
        grid->addWidget(box, (i / 3) * 2 + 1, i % 3);
        connect(box, &QComboBox::activated, this, &StatementImportSheet::recheck);
        mapping_ << box;
    }
    mv->addLayout(grid);
    auto* range = new QHBoxLayout;
    range->addWidget(form::fieldLabel("Row Range"));
    start_ = new QSpinBox;
    end_ = new QSpinBox;
    start_->setObjectName("rangeStart");
    end_->setObjectName("rangeEnd");
    range->addWidget(new QLabel("Start"));
    range->addWidget(start_);
    range->addWidget(new QLabel("End"));
    range->addWidget(end_);
    QPushButton* all = form::link("All");
    range->addWidget(all);
    range->addSpacing(24);
    range->addWidget(form::fieldLabel("Bank Account"));
    account_ = new QComboBox;
    account_->setObjectName("statementAccount");
    for (const QJsonValue& a : bankAccounts)
        account_->addItem(a.toObject().value("account_name").toString(),
                          a.toObject().value("id").toInteger());
    range->addWidget(account_, 1);
    mv->addLayout(range);
    summary_ = form::text({}, "muted");
    summary_->setObjectName("importSummary");
    mv->addWidget(summary_);
    preview_ = new QTableWidget(0, 6);
    preview_->setObjectName("importPreview");
    preview_->setHorizontalHeaderLabels({"Row#", "Date", "Description", "Amount", "Reference", "Issues"});
    preview_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    preview_->verticalHeader()->hide();
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mv->addWidget(preview_, 1);
    auto* save = new QHBoxLayout;
    templateName_ = form::input("Template name", "templateName");
    QPushButton* saveButton = form::link("Save as template");
    save->addWidget(templateName_, 1);
    save->addWidget(saveButton);
    mv->addLayout(save);
    connect(saveButton, &QPushButton::clicked, this, [this] { saveTemplate(templateName_->text()); });
    insist_ = new QCheckBox("Import rows already imported again");
    insist_->setObjectName("insist");
    mv->addWidget(insist_);
    mapNote_ = form::text({}, "muted");
    mv->addWidget(mapNote_);
    steps_->addWidget(map);

    QPushButton* cancel = addButton("Cancel");
    import_ = addButton("Import", "primary");
    import_->setObjectName("importRows");
    import_->hide();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(import_, &QPushButton::clicked, this, &StatementImportSheet::importRows);
    connect(backToBanks, &QPushButton::clicked, this, [this] { steps_->setCurrentIndex(0); });
    connect(backToUpload, &QPushButton::clicked, this, [this] {
        bytes_.clear();
        lines_.clear();
        sheet_ = {};
        import_->hide();
        steps_->setCurrentIndex(1);
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, "Bank statement", {}, "Statements (*.csv *.ofx *.qfx)");
        if (path.isEmpty()) return;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return fileNote_->setText("Failed to parse file");
        readFile(QFileInfo(path).fileName(), f.readAll());
    });
    connect(all, &QPushButton::clicked, this, [this] {
        start_->setValue(1);
        end_->setValue(end_->maximum());
    });
    connect(start_, &QSpinBox::valueChanged, this, &StatementImportSheet::recheck);
    connect(end_, &QSpinBox::valueChanged, this, &StatementImportSheet::recheck);
    connect(account_, &QComboBox::activated, this, &StatementImportSheet::checkDuplicates);
}

void StatementImportSheet::dragEnterEvent(QDragEnterEvent* event) {
    if (step() == 2 && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// One file dropped on the upload step reads as a chosen one.
void StatementImportSheet::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (step() != 2 || urls.size() != 1 || !urls.first().isLocalFile()) return;
    QFile f(urls.first().toLocalFile());
    if (!f.open(QIODevice::ReadOnly)) return fileNote_->setText("Failed to parse file");
    readFile(QFileInfo(f).fileName(), f.readAll());
    event->acceptProposedAction();
}

int StatementImportSheet::step() const {
    return steps_->currentIndex() + 1;
}

QString StatementImportSheet::summary() const {
    return summary_->text();
}

QList<statement::Template> StatementImportSheet::savedTemplates(AppContext& app) {
    QList<statement::Template> out;
    for (const QJsonValue& v : app.store->json(kSavedKey).toArray())
        if (const statement::Template t = statement::fromJson(v.toObject()); !t.name.isEmpty()) out << t;
    return out;
}

void StatementImportSheet::saveTemplate(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || statement::builtIn(trimmed))
        return setError("Name the template (not a bank's own name)");
    statement::Template t{trimmed, {}, "Saved from " + fileName_};
    for (int i = 0; i < mapping_.size(); ++i)
        if (const int c = mapping_[i]->currentData().toInt(); c >= 0 && c < sheet_.columns.size())
            t.columns.insert(statement::kFields[i], {sheet_.columns[c]});
    QJsonArray saved;
    for (const statement::Template& other : savedTemplates(app_))
        if (other.name != trimmed) saved << statement::toJson(other);
    saved << statement::toJson(t);
    app_.store->setJson(kSavedKey, saved);
    app_.notices->notify("Template saved", trimmed);
}

void StatementImportSheet::chooseTemplate(const QString& name) {
    if (const statement::Template* t = statement::builtIn(name)) layout_ = *t;
    for (const statement::Template& t : savedTemplates(app_))
        if (t.name == name) layout_ = t;
    setSubtitle(layout_.name);
    steps_->setCurrentIndex(1);
}

void StatementImportSheet::readFile(const QString& fileName, const QByteArray& bytes) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (!QStringList{"csv", "ofx", "qfx"}.contains(suffix))
        return fileNote_->setText("Please select a .csv file");
    fileName_ = fileName;
    bytes_ = bytes;
    fileNote_->setText("Parsing CSV file...");
    // Read and checked on a thread of its own: a long statement never holds the window up.
    const int reading = ++reading_;
    QPointer<StatementImportSheet> self(this);
    QThread* worker = QThread::create([self, reading, bytes, layout = layout_] {
        Read r = readBytes(bytes, layout);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, reading, r = std::move(r)]() mutable {
            if (!self || reading != self->reading_) return;
            if (!r.sheet.error.isEmpty() && r.lines.isEmpty()) return self->fileNote_->setText(r.sheet.error);
            self->sheet_ = std::move(r.sheet);
            self->lines_ = std::move(r.lines);
            self->isOfx_ = r.ofx;
            self->fileNote_->clear();
            self->showSheet();
        });
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void StatementImportSheet::showSheet() {
    const statement::Mapping mapping = statement::mappingFor(sheet_, layout_);
    for (int i = 0; i < mapping_.size(); ++i) {
        QComboBox* box = mapping_[i];
        box->clear();
        box->addItem(isOfx_ ? "From the OFX file" : "Select column", -1);
        for (int c = 0; c < sheet_.columns.size(); ++c)
            box->addItem(statement::columnLetter(c) + " " + sheet_.columns[c], c);
        box->setCurrentIndex(box->findData(mapping.value(statement::kFields[i], -1)));
        box->setEnabled(!isOfx_);
    }
    const int rows = int(lines_.size());
    for (QSpinBox* s : {start_, end_}) {
        QSignalBlocker quiet(s);
        s->setRange(rows ? 1 : 0, qMax(rows, 1));
    }
    {
        QSignalBlocker quiet(start_), quiet2(end_);
        start_->setValue(1);
        end_->setValue(rows);
    }
    if (!isOfx_ && mapping.isEmpty())
        app_.notices->notify("Template mismatch", "No matching columns found. Found headers: " +
                                                      sheet_.columns.mid(0, 8).join(", "));
    import_->show();
    steps_->setCurrentIndex(2);
    recheck();
}

void StatementImportSheet::recheck() {
    if (!isOfx_) {
        statement::Mapping mapping;
        for (int i = 0; i < mapping_.size(); ++i)
            if (const int c = mapping_[i]->currentData().toInt(); c >= 0)
                mapping.insert(statement::kFields[i], c);
        lines_ = statement::readLines(sheet_, mapping);
    }
    const int total = int(lines_.size()), first = start_->value(), last = end_->value();
    const bool rangeValid = total > 0 && first <= total && last >= first;
    int inRange = 0, valid = 0;
    preview_->setRowCount(0);
    for (const statement::Line& l : lines_) {
        if (!rangeValid || l.row < first || l.row > last) continue;
        ++inRange;
        if (l.valid()) ++valid;
        if (preview_->rowCount() >= kPreviewRows) continue;
        const int r = preview_->rowCount();
        preview_->insertRow(r);
        QStringList issues = l.issues;
        if (already_.contains(l.row)) issues << "already imported";
        const QStringList cells = {QString::number(l.row),
                                   l.date.isValid() ? l.date.toString(Qt::ISODate)
                                                    : "invalid (raw: " + l.rawDate + ")",
                                   l.description,
                                   l.amount.display(),
                                   l.reference,
                                   issues.join("; ")};
        for (int c = 0; c < cells.size(); ++c)
            preview_->setItem(r, c, new QTableWidgetItem(cells[c].isEmpty() ? "empty" : cells[c]));
    }
    QString text = QStringLiteral("%1 rows in range (%2-%3%4) · %5 valid · %6 with issues")
                       .arg(inRange)
                       .arg(first)
                       .arg(last)
                       .arg(total ? QStringLiteral(" of %1").arg(total) : QString())
                       .arg(valid)
                       .arg(inRange - valid);
    if (!rangeValid) text += " (range invalid)";
    summary_->setText(text);
    mapNote_->setText(valid == 0 ? "No valid rows to import. Map required fields or adjust range."
                      : valid < inRange
                          ? "Some rows will be skipped due to issues. Only valid rows will be imported."
                          : QString());
    import_->setText(valid < inRange && valid > 0 ? QStringLiteral("Import %1 Valid").arg(valid) : "Import");
    import_->setEnabled(valid > 0 && account_->count() > 0);
    checkDuplicates();
}

QJsonObject StatementImportSheet::requestBody(bool dryRun) const {
    QJsonObject mapping;
    for (int i = 0; i < mapping_.size(); ++i)
        if (const int c = mapping_[i]->currentData().toInt(); c >= 0)
            mapping.insert(statement::kFields[i], c);
    QJsonArray insist;
    if (insist_->isChecked())
        for (const int row : already_)
            insist << row;
    QJsonObject b{{"file_name", fileName_},
                  {"content_base64", QString::fromLatin1(bytes_.toBase64())},
                  {"account", "ledger:" + QString::number(account_->currentData().toLongLong())},
                  {"start_row", start_->value()},
                  {"end_row", end_->value()},
                  {"dry_run", dryRun},
                  {"insist", insist}};
    if (!isOfx_) {
        b.insert("template", statement::toJson(layout_));
        b.insert("mapping", mapping);
    }
    return b;
}

// Which rows the service already has for this bank account, shown in the preview.
void StatementImportSheet::checkDuplicates() {
    if (bytes_.isEmpty() || account_->count() == 0) return;
    banking_ops::importStatement(*app_.service, app_.session->portfolioId(), requestBody(true), this,
                                 [this](const Reply& r) {
                                     if (!r) return;
                                     QSet<int> already;
                                     for (const QJsonValue& l : r.payload.value("lines").toArray())
                                         if (l.toObject().value("already_imported").toBool())
                                             already.insert(l.toObject().value("row").toInt());
                                     if (already == already_) return;
                                     already_ = already;
                                     recheck();
                                 });
}

void StatementImportSheet::importRows() {
    import_->setEnabled(false);
    banking_ops::importStatement(*app_.service, app_.session->portfolioId(), requestBody(false), this,
                                 [this](const Reply& r) {
                                     import_->setEnabled(true);
                                     if (!r) return showRefusal(r, "Failed to parse file");
                                     QJsonArray stored;
                                     for (const QJsonValue& l : r.payload.value("lines").toArray())
                                         if (l.toObject().value("id").toInteger() > 0) stored << l;
                                     emit imported(stored);
                                     accept();
                                 });
}
