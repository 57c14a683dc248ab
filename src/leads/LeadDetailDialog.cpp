/*
 * Shows one lead in a dialog and lets the user add a note, edit it or turn it into a client. The
 * caller's record is drawn at once, then load() reads the lead again and draws the reply. Replies
 * that carry a lead go through show(), which also stores it in lead_, so the edit, note and
 * convert actions work from the newest copy. Changes made here emit changed() so that the opener
 * can refresh, while a refused request puts its error in the dialog and leaves the drawn lead as
 * it was.
 */
#include "LeadDetailDialog.h"

#include "LeadChoices.h"
#include "LeadDialog.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/LeadOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"

#include <QDateTime>
#include <QLabel>
#include <QLayoutItem>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the widgets empty and lets show() fill them, so the first drawing and later ones share
// one path. The title is set here once from the lead's name.
LeadDetailDialog::LeadDetailDialog(AppContext& app, const QJsonObject& lead, QWidget* parent)
    : DialogFrame((lead.value("first_name").toString() + ' ' + lead.value("last_name").toString()).trimmed(),
                  parent),
      app_(app), lead_(lead) {
    setObjectName("leadDetail");
    setMinimumWidth(520);
    details_ = form::text({});
    details_->setWordWrap(true);
    body()->addWidget(details_);
    score_ = form::text({}, "muted");
    score_->setObjectName("scoreExplained");
    score_->setWordWrap(true);
    body()->addWidget(form::text("Score", "fieldLabel"));
    body()->addWidget(score_);
    body()->addWidget(form::text("Notes", "fieldLabel"));
    notes_ = new QVBoxLayout;
    body()->addLayout(notes_);
    note_ = new QPlainTextEdit;
    note_->setObjectName("newNote");
    note_->setPlaceholderText("Add a note…");
    note_->setFixedHeight(70);
    body()->addWidget(note_);
    auto* addNote = new QPushButton("Add Note");
    addNote->setObjectName("addNote");
    // The local button is also called addNote, so the method has to be reached through this->.
    connect(addNote, &QPushButton::clicked, this, [this] { this->addNote(note_->toPlainText()); });
    body()->addWidget(addNote, 0, Qt::AlignLeft);
    buttons()->addStretch();
    auto* close = addButton("Close");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    edit_ = addButton("Edit Lead");
    connect(edit_, &QPushButton::clicked, this, [this] {
        // The edit form gets lead_ as it stands at the press, not the record the dialog was opened
        // with. Its parent is this dialog's own parent, so it is not destroyed along with this
        // dialog.
        auto* dialog = new LeadDialog(app_, lead_, parentWidget());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // With this as the context, the connection ends if the detail dialog is destroyed while
        // the form is still open.
        connect(dialog, &LeadDialog::saved, this, [this] {
            emit changed();
            load();
        });
        dialog->open();
    });
    convert_ = addButton("Convert to Client", "primary");
    convert_->setObjectName("convertLead");
    connect(convert_, &QPushButton::clicked, this, &LeadDetailDialog::convert);
    // This is the private overload that draws a lead, not QWidget::show(), which it hides inside
    // this class. It writes to the labels, the notes layout and convert_, so it must come after
    // they are made.
    show(lead);
    load();
}

// Reads the lead again by the id in lead_. On failure the error is shown and the details already
// drawn stay.
void LeadDetailDialog::load() {
    lead_ops::getLead(*app_.service, app_.session->portfolioId(), lead_.value("id").toInteger(), this,
                      [this](const Reply& r) {
                          if (!r) return setError(r.error);
                          show(r.payload.value("lead").toObject());
                      });
}

// Redraws the whole dialog from one lead and makes it the current one. It can be called again and
// again, because the texts are replaced and the old notes removed first.
void LeadDetailDialog::show(const QJsonObject& lead) {
    lead_ = lead;
    QStringList said{
        (lead.value("first_name").toString() + ' ' + lead.value("last_name").toString()).trimmed(),
        lead.value("company").toString()};
    // Dropping empty parts keeps the separator from standing alone when the lead has no name or no
    // company.
    said.removeAll(QString());
    setSubtitle(said.join(" · "));
    QStringList lines;
    auto add = [&](const QString& label, const QString& value) {
        // Blank values get no line at all. The value is escaped because the label reads rich text,
        // so a company such as "A <B>" shows as typed and is not taken for markup.
        if (!value.trimmed().isEmpty()) lines << label + ": " + value.toHtmlEscaped();
    };
    add("Stage", lead_choices::stageLabel(lead.value("status").toString()));
    add("Email", lead.value("email").toString());
    add("Phone", lead.value("phone").toString());
    add("Company", lead.value("company").toString());
    add("Job title", lead.value("job_title").toString());
    add("Source", lead_choices::labelOf(lead_choices::formSources(), lead.value("lead_source").toString()));
    add("Budget", lead_choices::labelOf(lead_choices::budgetRanges(), lead.value("budget_range").toString()));
    add("Timeline", lead_choices::labelOf(lead_choices::timelines(), lead.value("timeline").toString()));
    add("Assigned", lead.value("assigned_to_name").toString());
    details_->setTextFormat(Qt::RichText);
    details_->setText(lines.join("<br>"));
    // The last two texts go in through one arg() call, so a percent sign followed by a digit in
    // the grade is not taken for a placeholder. A score of 72 with grade B starts "72 (grade B):
    // ".
    score_->setText(
        QStringLiteral("%1 (grade %2): %3")
            .arg(lead.value("lead_score").toInt())
            .arg(lead.value("quality_grade").toString(), lead.value("score_explained").toString()));
    // takeAt() only takes the item out of the layout. The label still belongs to the dialog's
    // body, so it has to be deleted separately or it would stay on screen under the new notes.
    while (QLayoutItem* item = notes_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Two sources are shown: the single "notes" text of the lead comes first, then the dated
    // entries of "lead_notes" in the order received. The placeholder appears only when both are
    // empty.
    const QJsonArray notes = lead.value("lead_notes").toArray();
    if (!lead.value("notes").toString().isEmpty())
        notes_->addWidget(form::text(lead.value("notes").toString()));
    for (const QJsonValue& n : notes) {
        auto* l = form::text(formats::shortDate(n["created_at"].toString()) + " — " + n["author"].toString() +
                             ": " + n["body"].toString());
        l->setWordWrap(true);
        notes_->addWidget(l);
    }
    if (notes.isEmpty() && lead.value("notes").toString().isEmpty())
        notes_->addWidget(form::text("No notes yet", "muted"));
    // A missing or null client_id reads as 0 and counts as not converted.
    const bool converted = lead.value("client_id").toInteger() > 0;
    convert_->setText(converted ? "Open Client" : "Convert to Client");
}

// Sends the trimmed text as a note, and does nothing for blank text. The box is cleared only on
// success, so a refused note can be sent again without retyping.
void LeadDetailDialog::addNote(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    lead_ops::addLeadNote(*app_.service, app_.session->portfolioId(), lead_.value("id").toInteger(),
                          text.trimmed(), this, [this](const Reply& r) {
                              if (!r) return setError(r.error);
                              note_->clear();
                              show(r.payload.value("lead").toObject());
                              emit changed();
                          });
}

// Does one of two things, by the same client_id test that show() uses for the button's text. A
// converted lead closes the dialog and opens the client's page, and any other is sent for
// conversion.
void LeadDetailDialog::convert() {
    if (const qint64 client = lead_.value("client_id").toInteger(); client > 0) {
        accept();
        return app_.router->navigate(QStringLiteral("/clients/%1").arg(client));
    }
    convert_->setEnabled(false); // one press at a time; the service makes one client however many arrive
    lead_ops::convertLead(*app_.service, app_.session->portfolioId(), lead_.value("id").toInteger(), this,
                          [this](const Reply& r) {
                              // Enabled again on success too, since the same button then serves as
                              // "Open Client".
                              convert_->setEnabled(true);
                              if (!r) return setError(r.error);
                              app_.notices->status("Lead converted to client", Notices::Kind::Success);
                              // The returned lead replaces lead_, and its client_id is what
                              // switches the button over.
                              show(r.payload.value("lead").toObject());
                              emit changed();
                          });
}
