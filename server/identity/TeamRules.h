#pragma once
#include "http/Request.h"

#include <QStringList>

// What one member may do to another: nobody changes their own role or grants,
// nobody acts on a member who ranks above them, nobody grants or takes a
// permission they do not hold themselves.
namespace team_rules {
struct Member {
    qint64 userId = 0;
    QString role;          // "owner", "admin", "editor", "viewer"
    QVariant assignedRole; // the role's id, or null
};

// The member, or 404.
Member member(qint64 portfolioId, qint64 userId);
// The member another member's team action works on: 404 when not a member,
// 422 for the caller themselves or the owner, 403 when they outrank the caller.
Member otherMember(const Request& request, qint64 userId);
// 403 naming the first key of the list the caller does not hold.
void mustHold(const Request& request, const QStringList& keys);
// 403 when the member role would rank above the caller's.
void mustNotOutrank(const Request& request, int rank);
} // namespace team_rules
