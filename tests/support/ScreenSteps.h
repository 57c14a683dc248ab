#pragma once
#include "AppHarness.h"
#include "app/ScreenHost.h"
#include "ui/Screen.h"

#include <QJsonObject>
#include <QString>
#include <functional>

class QPushButton;
class ServerFixture;
class QWidget;

// The steps screen tests take, as a user would: find what the window shows, type, choose, wait.
namespace steps {
// The screen the window shows now, if it is a T.
template <typename T = Screen> T* screen(AppHarness& app) {
    return qobject_cast<T*>(app.window().host()->currentScreen());
}
// A named widget of the screen shown now.
template <typename T> T* child(AppHarness& app, const QString& name) {
    return app.window().host()->currentScreen()->findChild<T*>(name);
}
// Turns the event loop until done() holds; false if it still does not after ms.
bool waitFor(const std::function<bool()>& done, int ms = 15000);
// Deletes now what a rebuilt grid left for the next turn of the event loop, so a search finds the new cells.
void settle();
// Types into the named line edit under root, replacing what it held, key by key.
void type(QWidget* root, const QString& name, const QString& text);
// Chooses the item with the text in the named combo box under root, as a click would.
void choose(QWidget* root, const QString& name, const QString& text);
// The push button under root that reads text, or nullptr.
QPushButton* buttonWithText(QWidget* root, const QString& text);
// A client of the portfolio made on the service (a Johannesburg address, an e-mail from the first
// name); its id.
qint64 addClient(ServerFixture& server, const QString& token, qint64 pid, const QString& first,
                 const QString& last, const QString& company);
// Today plus offset days, as the service writes dates.
QString day(int offset);
// The access token of a sign-in payload.
QString tokenOf(const QJsonObject& payload);
// Grabs the widget (it must paint); with NORVY_SCREENSHOT_DIR set, lets it settle first and
// saves it there as name.png.
void save(QWidget* w, const QString& name);
} // namespace steps
