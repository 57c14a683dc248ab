#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class QPushButton;

// "/contracts/sign?token=…": a signing link opened in the program. Contracts are signed on the
// service's own page (where the evidence of the signature is taken), so this names that page and
// opens it in the browser; without a token it says "Missing token" and calls nothing.
class SigningLinkScreen : public Screen {
    Q_OBJECT
public:
    explicit SigningLinkScreen(const ScreenArgs& args);
    // The service's signing page for the token, or "" without one.
    QString pageAddress() const { return address_; }

private:
    QString address_;
};
