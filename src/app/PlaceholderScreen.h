#pragma once
#include "ui/Screen.h"

// Stands for a screen whose module is not built yet.
class PlaceholderScreen : public Screen {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& name, QWidget* parent = nullptr);
};
