#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

// "/public/payment/complete" and "/public/payment/cancelled": where the
// gateway's checkout returns the payer, without signing in.
class PaymentReturnScreen : public Screen {
    Q_OBJECT
public:
    enum Outcome { Complete, Cancelled };
    PaymentReturnScreen(const ScreenArgs& args, Outcome outcome);
};
