/*
 * Imports leads from a CSV file in two passes over the same request. Reading a file fills the
 * column pickers from its header row and sends a dry run; the reply sets the pickers and fills the
 * preview. Changing a picker sends another dry run. The import button opens only when a reply
 * reports at least one valid row and no invalid ones, and it then sends the request with the dry
 * run off. The flag quiet_ keeps changes made by the code itself from counting as the user's.
 */
#include "LeadImportDialog.h"

#include "service/LeadOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Lead field and the label shown for it. The field name is also the key in columns_, the end of
// the picker's object name and the key sent in the mapping, so it must be a name the service
// knows.
const QList<std::pair<QString, QString>> kFields = {{"first_name", "First Name *"},
                                                    {"last_name", "Last Name *"},
                                                    {"email", "Email *"},
                                                    {"phone", "Phone"},
                                                    {"company", "Company"},
                                                    {"job_title", "Job Title"},
                                                    {"lead_source", "Lead Source"},
                                                    {"budget_range", "Budget Range"},
                                                    {"city", "City"},
                                                    {"country", "Country"},
                                                    {"notes", "Notes"}};
} // namespace

// The pickers start disabled and empty, because there are no columns to offer before a file has
// been read.
LeadImportDialog::LeadImportDialog(AppContext& app, QWidget* parent)
    : DialogFrame("Import Leads", parent), app_(app) {
    setObjectName("leadImport");
    setSubtitle("Choose a CSV file with a header row. Every row is checked before anything is imported.");
    auto* pick = new QPushButton("Choose CSV File…");
    pick->setObjectName("chooseCsv");
    connect(pick, &QPushButton::clicked, this, &LeadImportDialog::choose);
    body()->addWidget(pick, 0, Qt::AlignLeft);
    body()->addWidget(form::text("Columns", "fieldLabel"));
    mapping_ = new QGridLayout;
    mapping_->setHorizontalSpacing(12);
    for (int i = 0; i < kFields.size(); ++i) {
        auto* combo = new QComboBox;
        combo->setObjectName("column-" + kFields[i].first);
        combo->setEnabled(false);
        // A change by the user asks for a new preview at once. While quiet_ is set the change
        // comes from readText() or showMapping() and sends nothing.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!quiet_) check(true);
        });
        columns_.insert(kFields[i].first, combo);
        // Two fields share a grid row, each taking a label cell and a picker cell. Field 5, "Job
        // Title", lands in row 2 with its label in column 2 and its picker in column 3.
        mapping_->addWidget(form::text(kFields[i].second), i / 2, (i % 2) * 2);
        mapping_->addWidget(combo, i / 2, (i % 2) * 2 + 1);
    }
    body()->addLayout(mapping_);
    summary_ = form::text("No file chosen yet", "muted");
    summary_->setObjectName("importSummary");
    summary_->setWordWrap(true);
    body()->addWidget(summary_);
    preview_ = new QTableWidget;
    preview_->setObjectName("importPreview");
    preview_->setMinimumHeight(200);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->horizontalHeader()->setStretchLastSection(true);
    body()->addWidget(preview_);
    buttons()->addStretch();
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    import_ = addButton("Import", "primary");
    import_->setObjectName("runImport");
    import_->setEnabled(false);
    connect(import_, &QPushButton::clicked, this, &LeadImportDialog::runImport);
}

// An empty path means the file dialog was cancelled, which changes nothing.
void LeadImportDialog::choose() {
    const QString path = QFileDialog::getOpenFileName(this, "Import Leads", {}, "CSV files (*.csv *.txt)");
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return setError("The file could not be read.");
    // The size is tested before the content is read into memory. The limit is 5,242,880 bytes, and
    // a file of exactly that size still passes.
    if (f.size() > 5 * 1024 * 1024) return setError("The file is larger than 5 MB.");
    readText(QString::fromUtf8(f.readAll()));
}

// Parses the text, offers its header cells in each picker and asks for a preview. Fewer than two
// rows means there is a header at most, so there is nothing to check.
void LeadImportDialog::readText(const QString& text) {
    setError({});
    table_ = csv::read(text);
    if (!table_.error.isEmpty()) return setError(table_.error);
    if (table_.rows.size() < 2) return setError("The file needs a header row and at least one row of leads.");
    // Clearing and refilling a picker changes its current index, and without the flag those
    // changes would each send a check with half-filled pickers.
    quiet_ = true;
    for (QComboBox* c : std::as_const(columns_)) {
        c->clear();
        // Each entry carries its column number as data, with -1 for none. As this entry comes
        // first, a refilled picker starts on it, and the first request after reading a file has an
        // empty mapping.
        c->addItem("—", -1);
        for (int i = 0; i < table_.rows.first().size(); ++i)
            c->addItem(table_.rows.first().at(i), i);
        c->setEnabled(true);
    }
    quiet_ = false;
    check(true);
}

// Picks a column as a user would, so a real change sends a new check. A column the file does not
// have gives -1 from findData(), which max() turns into entry 0, "none"; an unknown field is
// ignored.
void LeadImportDialog::setColumn(const QString& field, int column) {
    if (QComboBox* c = columns_.value(field)) c->setCurrentIndex(std::max(0, c->findData(column)));
}

// Builds the body for both the dry run and the import. The header row travels as "columns", the
// other rows as "rows", and "lines" holds one entry for each of those rows in the same order.
QJsonObject LeadImportDialog::request(bool dryRun) const {
    QJsonArray columns, rows, lines;
    for (const QString& h : table_.rows.value(0))
        columns.append(h);
    for (qsizetype r = 1; r < table_.rows.size(); ++r) {
        rows.append(QJsonArray::fromStringList(table_.rows[r]));
        lines.append(table_.lines.value(r));
    }
    QJsonObject mapping;
    // Fields set to none are left out of the mapping, not sent as -1. With only the email picker
    // on the third column the mapping is {"email": 2}.
    for (auto it = columns_.begin(); it != columns_.end(); ++it)
        if (const int column = it.value()->currentData().toInt(); column >= 0)
            mapping.insert(it.key(), column);
    return {
        {"columns", columns}, {"rows", rows}, {"lines", lines}, {"mapping", mapping}, {"dry_run", dryRun}};
}

// Sends the table and mapping, as a trial when dryRun is true and as the real import when it is
// false. Both replies update the pickers and the preview, but only the real one announces the
// count and closes the dialog.
void LeadImportDialog::check(bool dryRun) {
    if (table_.rows.size() < 2) return;
    // Closed while a request is under way, since the last preview may not fit the new mapping.
    // Only showPreview() opens it again, so it stays closed after a failed request.
    import_->setEnabled(false);
    lead_ops::importLeads(
        *app_.service, app_.session->portfolioId(), request(dryRun), this,
        [this, dryRun](const ServiceResult& result) {
            const QJsonObject reply = result.envelope();
            const QJsonObject data = reply.value("data").toObject();
            if (!result.ok) {
                const QJsonObject errors = reply.value("errors").toObject();
                QString text = reply.value("message").toString("The file could not be checked.");
                // A single error about the mapping is more useful than the general message. The
                // prefix "mapping." has 8 characters, so the key "mapping.email" gives a text that
                // starts with "email: ".
                if (errors.size() == 1 && errors.begin().key().startsWith("mapping."))
                    text = errors.begin().key().mid(8) + ": " +
                           errors.begin().value().toArray().first().toString();
                setError(text);
                return;
            }
            showMapping(data.value("mapping").toObject());
            showPreview(data);
            if (!dryRun) {
                const int n = data.value("imported").toInt();
                app_.notices->status(QStringLiteral("%1 lead%2 imported").arg(n).arg(n == 1 ? "" : "s"),
                                     Notices::Kind::Success);
                emit imported(n);
                accept();
            }
        });
}

// Sets the pickers to the mapping in the reply without starting another check. Column 3 is found
// at entry 4, because "none" takes entry 0; a field missing from the mapping reads as -1 and falls
// on "none".
void LeadImportDialog::showMapping(const QJsonObject& mapping) {
    quiet_ = true;
    for (auto it = columns_.begin(); it != columns_.end(); ++it)
        it.value()->setCurrentIndex(std::max(0, it.value()->findData(mapping.value(it.key()).toInt(-1))));
    quiet_ = false;
}

// Fills the table with one line per checked row and decides whether the import may run.
void LeadImportDialog::showPreview(const QJsonObject& result) {
    setError({});
    const QJsonArray rows = result.value("rows").toArray();
    // clear() removes the header texts as well, so they are set again each time, and after the
    // column count because labels only go to columns that exist.
    preview_->clear();
    preview_->setColumnCount(4);
    preview_->setHorizontalHeaderLabels({"Line", "Name", "Email", "Problems"});
    preview_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonObject row = rows[r].toObject();
        const QJsonObject lead = row.value("lead").toObject();
        QStringList problems;
        const QJsonObject errors = row.value("errors").toObject();
        // Takes the first message of each field, so a row with two wrong fields shows two messages
        // joined by a space.
        for (auto it = errors.begin(); it != errors.end(); ++it)
            problems << it.value().toArray().first().toString();
        const QStringList cells{
            QString::number(row.value("line").toInt()),
            (lead.value("first_name").toString() + ' ' + lead.value("last_name").toString()).trimmed(),
            lead.value("email").toString(), problems.isEmpty() ? "Ready" : problems.join(" ")};
        for (int c = 0; c < cells.size(); ++c)
            preview_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    const int valid = result.value("valid").toInt(), invalid = result.value("invalid").toInt();
    // With 2 invalid and 8 valid rows it says "2 of 10 rows have problems"; with none invalid and
    // one valid, "1 row ready to import."
    summary_->setText(
        invalid ? QStringLiteral("%1 of %2 rows have problems: correct the file or the columns, "
                                 "then check again. Nothing is imported while a row has a problem.")
                      .arg(invalid)
                      .arg(valid + invalid)
                : QStringLiteral("%1 row%2 ready to import.").arg(valid).arg(valid == 1 ? "" : "s"));
    // The second condition keeps the button closed when the reply counts no rows at all.
    import_->setEnabled(invalid == 0 && valid > 0);
}

QString LeadImportDialog::summary() const {
    return summary_->text();
}

// Sends the same table and the pickers' current mapping as the last preview, now with the dry run
// off.
void LeadImportDialog::runImport() {
    check(false);
}
