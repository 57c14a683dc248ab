#pragma once
#include "SettingRegistry.h"

// Settings that another module keeps in its own table: the registry reads and writes them there,
// so the module's own screens and the settings editor show one value.
namespace module_stores {
settings::Store portfolioVatNumber(); // the portfolio's record (identity)
settings::Store payrollSdl();         // payroll's statutory settings
// One column of payroll's own settings (the automatic run, the pay day, the SARS references),
// which payroll's screens and its scheduler read: `whenUnset` until the portfolio has a row.
settings::Store payrollColumn(const QString& column, const QJsonValue& whenUnset);
settings::Store autoRunActor();    // read only: the name of the member automatic runs act for
settings::Store autoRunNextDate(); // read only: the next automatic run's date, "" when off
// Automatic runs act for the owner (0) or for a member who is an owner or admin of the portfolio.
QString ownerOrAdmin(qint64 portfolioId, const QJsonValue& userId);
} // namespace module_stores
