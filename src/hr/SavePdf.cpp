#include "SavePdf.h"

#include "documents/PdfFiles.h"
#include "service/ServiceClient.h"
#include "ui/StatusBanners.h"

#include <QPointer>

namespace hr_pdf {
void save(AppContext& app, const Reply& r, const QString& fileName, QWidget* screen, StatusBanners* banners) {
    if (!r) return banners->setError(r.error);
    pdf_request::Result result;
    result.pdf = r.file;
    QPointer<StatusBanners> shown(banners);
    pdf_files::savePdf(*app.service->network(), result, fileName, screen,
                       [shown](const pdf_files::Saving& s) {
                           if (!shown) return;
                           if (!s.failure.isEmpty())
                               shown->setError(s.failure);
                           else if (s.saved())
                               shown->setSuccess("PDF downloaded");
                       });
}
} // namespace hr_pdf
