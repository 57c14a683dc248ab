#pragma once
#include <QWidget>

// Where Google's sign-in button stands. Without GOOGLE_CLIENT_ID (or on an
// origin it does not allow) it says why the button is missing.
class GoogleBlock : public QWidget {
    Q_OBJECT
public:
    enum class Screen { SignIn, SignUp };
    explicit GoogleBlock(Screen screen, QWidget* parent = nullptr);
    // Whether Google sign-in is offered here.
    static bool offered();
};
