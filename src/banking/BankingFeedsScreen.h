#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

// "/bookkeeping/banking", "Banking Feeds": what direct bank links will bring; no actions yet.
class BankingFeedsScreen : public Screen {
    Q_OBJECT
public:
    explicit BankingFeedsScreen(const ScreenArgs& args);
};
