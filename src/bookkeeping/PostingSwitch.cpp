#include "PostingSwitch.h"

#include "PostedEntry.h"
#include "nav/AppContext.h"
#include "service/PostingOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/StatusBanners.h"

#include <QPointer>

namespace posting_switch {
namespace {

void confirm(AppContext& app, QWidget* parent, StatusBanners* banners, std::function<void()> changed, bool on,
             const QString& message) {
    auto* dialog = ConfirmDialog::ask(
        parent, on ? "Post documents to the ledger" : "Stop posting documents", message,
        on ? "Post and switch on" : "Switch off",
        [&app, parent, banners, changed, on](ConfirmDialog::Done done) {
            posting_ops::changeSetting(*app.service, app.session->portfolioId(), on, parent,
                                       [banners, changed, done](const Reply& r) {
                                           if (!r) return done(r.errorOr("Failed to change the posting"));
                                           banners->setSuccess(r.raw.value("message").toString());
                                           changed();
                                           done({});
                                       });
        },
        !on);
    dialog->setBusyText(on ? "Posting..." : "Switching off...");
}

} // namespace

void open(AppContext& app, QWidget* parent, StatusBanners* banners, std::function<void()> changed) {
    const qint64 pid = app.session->portfolioId();
    posting_ops::getSetting(*app.service, pid, parent, [&app, parent, banners, changed, pid](const Reply& r) {
        if (!r) return banners->setError(r.errorOr("Failed to read the posting setting"));
        if (r.payload.value("setting").toObject().value("enabled").toBool())
            return confirm(app, parent, banners, changed, false,
                           "Invoices, payments, credit notes, client credit and payroll runs will no longer "
                           "post to the "
                           "ledger. What they posted stays. Switch off?");
        posting_ops::previewHistory(
            *app.service, pid, parent, [&app, parent, banners, changed](const Reply& p) {
                if (!p) return banners->setError(p.errorOr("Failed to read what would be posted"));
                confirm(app, parent, banners, changed, true,
                        "Switching on posts the documents this portfolio already holds, once, and every "
                        "document from now on:\n\n" +
                            posted_entry::previewText(p.payload));
            });
    });
}

} // namespace posting_switch
