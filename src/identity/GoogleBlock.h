#pragma once
#include "nav/AppContext.h"

#include <QWidget>

class GoogleSignIn;
class QLabel;
class QPushButton;

// Google sign-in on the sign-in and sign-up screens: "Continue with Google"
// opens the system browser, and the credential it brings back signs the user
// in through the service. Without GOOGLE_CLIENT_ID (or on an origin it does
// not allow) it says why the button is missing.
class GoogleBlock : public QWidget {
    Q_OBJECT
public:
    enum class Screen { SignIn, SignUp };
    GoogleBlock(Screen screen, AppContext& app, QWidget* parent = nullptr);
    // Whether Google sign-in is offered here.
    static bool offered();
    // The `picture` named in a credential's middle part; empty when there is none.
    static QString pictureOf(const QString& credential);
    QString error() const;

private:
    void signIn(const QString& idToken);
    void showError(const QString& text);
    void setRunning(bool running);

    Screen screen_;
    AppContext& app_;
    GoogleSignIn* flow_ = nullptr;
    QPushButton* button_ = nullptr;
    QWidget* waiting_ = nullptr;
    QWidget* alert_ = nullptr;
    QLabel* alertText_ = nullptr;
};
