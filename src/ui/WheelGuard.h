#pragma once

class QWidget;

// Drop-downs, spin boxes and date editors take the mouse wheel only while they
// have the focus, so a user scrolling a form past them changes nothing.
namespace wheel_guard {
// Guards every drop-down and spin box of the application, however a screen made it: once
// for the application.
void installEverywhere();
// Guards the widget itself when it is one of those, and every one of them inside it.
void install(QWidget* root);
} // namespace wheel_guard
