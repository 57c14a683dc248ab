#pragma once
#include <functional>

struct AppContext;
class QWidget;
class StatusBanners;

// The switch that posts the portfolio's invoices, payments, client credit and payroll runs to the
// ledger. Switching on first shows what the documents already kept would post and asks for the
// confirmation; switching off asks too. `changed` runs after a switch was made; a refusal or a
// failed read lands in the banners.
namespace posting_switch {
void open(AppContext& app, QWidget* parent, StatusBanners* banners, std::function<void()> changed);
} // namespace posting_switch
