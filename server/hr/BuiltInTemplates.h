#pragma once
#include <QList>
#include <QString>

// The templates every portfolio starts with: what a South African employer is expected to issue,
// written plainly, each one the portfolio's own to change or delete.
namespace built_in_templates {
struct Template {
    QString kind; // "policy" or "contract"
    QString policyType;
    QString title;
    QString bodyHtml;
};
const QList<Template>& all();
} // namespace built_in_templates
