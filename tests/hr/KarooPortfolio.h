#pragma once
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QJsonObject>
#include <QString>

// The business the HR tests work in: the service started with a real norvy-pdf, its owner Johan
// Botha of "Karoo Outfitters", and one employee, Thandi Nkosi (thandi@karoo.co.za).
struct KarooPortfolio {
    QJsonObject owner; // the sign-in payload
    QString token, employeeKey;
    qint64 pid = 0, employee = 0;

    // Starts norvy-pdf and the service; false when either will not.
    static bool start(ServerFixture& server, PdfFixture& pdf);
    // Registers the owner under `email` and hires the employee; an empty portfolio id on failure.
    static KarooPortfolio open(ServerFixture& server, const QString& email);
    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
};
