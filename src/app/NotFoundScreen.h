#pragma once
#include "ui/Screen.h"

class Router;

// Every path that no route matches.
class NotFoundScreen : public Screen {
    Q_OBJECT
public:
    NotFoundScreen(const QString& path, Router& router, QWidget* parent = nullptr);
};
