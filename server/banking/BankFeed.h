#pragma once
#include "BankImapPoller.h"
#include "BankMailSettings.h"
#include "BankSmtpReceiver.h"

// The bank e-mail feed while the service runs: its SMTP receiver and its IMAP poll, each only
// when the operator set it up.
class BankFeed {
public:
    BankFeed() : smtp_(bank_mail_settings::smtpHost(), bank_mail_settings::smtpPort()) {}

private:
    BankSmtpReceiver smtp_;
    BankImapPoller imap_;
};
