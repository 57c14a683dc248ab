#pragma once
#include "Money.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

struct Reply;

// What the report screens work out from the service's report, without widgets: the preset
// buttons' labels, where the report sits in a reply, shares and percentages, chart labels, names.
namespace report_figures {

// The presets in button order.
inline const QStringList kPresets = {"last_30d", "last_90d", "this_month", "prev_month", "this_year"};
// How a screen writes its preset buttons: "30d" (revenue, invoices), "Last 30d" (clients),
// "last 30d" (services).
enum class LabelStyle { Short, Capitalised, Lower };
QString presetLabel(const QString& preset, LabelStyle style);

// The report a reply carries: the first present of data.report, message.data.report, data,
// message.data, message, the reply itself.
QJsonObject reportOf(const Reply& reply);
// A figure that arrives as a number or numeric text; absent or unreadable is 0.
double number(const QJsonValue& v);
// An amount as the report's currency text ("R 1 234,50"; another currency with its own sign).
QString money(const QJsonValue& v, const QString& currency);
// A figure as a grouped number without a currency sign ("12 920", or "1 234,50" with cents).
QString plain(double v, int decimals = 0);
// round(part ÷ whole × 100); 0 when whole is 0.
int percent(double part, double whole);
// "Mar 25" from "2025-03".
QString monthLabel(const QString& ym);
// A value axis tick: "1.5M" from a million, "250K" from a thousand, else the number.
QString axisTick(double v);
// The name, else client_name, else "Client {id}" (id or client_id), trimmed and cut to `max`
// characters when max > 0.
QString clientName(const QJsonObject& client, int max = 0);
// The name, else service_name, cut to `max` characters; "Unnamed" when it has none.
QString serviceName(const QJsonObject& service, int max = 0);
// "Active" when is_active is true or status is "active", else "Inactive".
QString serviceStatus(const QJsonObject& service);
// The service list of the services section: the first present of list, services, data.
QJsonArray serviceList(const QJsonObject& services);

} // namespace report_figures
