#include "PlaceholderScreen.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString& name, QWidget* parent) : Screen(parent) {
    setObjectName("placeholder");
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(name);
    title->setObjectName("screenTitle");
    title->setAlignment(Qt::AlignCenter);
    auto* line = new QLabel("This screen is on its way.");
    line->setObjectName("muted");
    line->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(line);
    markReady();
}
