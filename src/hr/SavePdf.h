#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"

class QWidget;
class StatusBanners;

// A downloaded PDF (the bytes of `downloaded`) offered for saving under `fileName`; the refusal, a
// failed save or "PDF downloaded" shows in the screen's banners.
namespace hr_pdf {
void save(AppContext& app, const Reply& downloaded, const QString& fileName, QWidget* screen,
          StatusBanners* banners);
}
