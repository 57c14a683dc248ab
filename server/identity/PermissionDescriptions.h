#pragma once
#include <QString>

// What a permission key lets a member do, in words the permission screens show.
namespace permission_descriptions {
QString describe(const QString& key);
} // namespace permission_descriptions
