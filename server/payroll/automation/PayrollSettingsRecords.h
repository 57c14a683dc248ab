#pragma once
#include <QDate>
#include <QJsonObject>
#include <optional>

// The portfolio's payroll settings: the automatic monthly run (on or off, its day, the member in
// whose name it is made, whether it approves what it made), the pay day and the SARS reference
// numbers. A portfolio without a settings row reads as the defaults (automatic payroll off).
namespace payroll_settings {
struct Stored {
    bool autoRun = false;
    std::optional<int> day;
    qint64 actorUserId = 0; // 0: the portfolio's owner
    bool approve = false;
    std::optional<QDate> enabledOn;
    std::optional<int> payDay;
    QString payeReference, uifReference, sdlReference;
};
Stored stored(qint64 portfolioId);

// The member the automatic run acts as: id, full_name, email, is_default_owner, portfolio_role,
// role; empty when the chosen member is no longer an owner or administrator of the portfolio.
QJsonObject actor(qint64 portfolioId, qint64 userId);

// The settings object as the program reads it, with the resolved actor and next run date.
QJsonObject read(qint64 portfolioId);
// Takes the fields the body holds (422 naming those it cannot take) and stores them.
void update(qint64 portfolioId, const QJsonObject& body);
} // namespace payroll_settings
