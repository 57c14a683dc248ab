-- The bank e-mail feed: the banks statements are read for, each portfolio's inboxes (an address
-- under the feed's domain, the bank whose layout its attachments are read with) and the log of
-- every message the feed was handed.
CREATE TABLE IF NOT EXISTS bank_supported_banks (
    id {{ID}},
    name TEXT NOT NULL,
    short_name TEXT NOT NULL,
    code TEXT NOT NULL,
    branch_code TEXT NOT NULL,
    swift_code TEXT NOT NULL DEFAULT '',
    statement_template TEXT NOT NULL,
    notes TEXT NOT NULL DEFAULT '',
    supported_csv INTEGER NOT NULL DEFAULT 1,
    supported_pdf INTEGER NOT NULL DEFAULT 0,
    UNIQUE (code)
);
INSERT INTO bank_supported_banks (name, short_name, code, branch_code, swift_code, statement_template, notes)
VALUES ('First National Bank', 'FNB', 'FNB', '250655', 'FIRNZAJJ', 'FNB Business Account',
        'CSV transaction history or OFX.'),
       ('ABSA Bank Limited', 'ABSA', 'ABSA', '632005', 'ABSAZAJJ', 'ABSA Business', 'CSV statement or OFX.'),
       ('Capitec Bank', 'Capitec', 'CAPITEC', '470010', 'CABLZAJJ', 'Capitec Business',
        'CSV export (either layout) or OFX.'),
       ('Standard Bank', 'Standard Bank', 'SBSA', '051001', 'SBZAZAJJ', 'Standard Bank Business',
        'CSV with the documented columns, or OFX.'),
       ('Nedbank Limited', 'Nedbank', 'NEDBANK', '198765', 'NEDSZAJJ', 'Nedbank Business',
        'CSV with the documented columns, or OFX.')
ON CONFLICT (code) DO NOTHING;

CREATE TABLE IF NOT EXISTS bank_email_accounts (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    email TEXT NOT NULL UNIQUE,
    initials TEXT NOT NULL,
    bank_id BIGINT NOT NULL REFERENCES bank_supported_banks(id),
    statement_type TEXT NOT NULL DEFAULT 'csv',
    is_active INTEGER NOT NULL DEFAULT 1,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    last_checked_at TEXT
);
CREATE INDEX IF NOT EXISTS bank_email_accounts_portfolio ON bank_email_accounts (portfolio_id);

-- portfolio_id is empty for mail to no inbox; message_id lets a message read twice be told apart.
CREATE TABLE IF NOT EXISTS bank_mail_log (
    id {{ID}},
    portfolio_id BIGINT REFERENCES portfolios(id) ON DELETE CASCADE,
    email_account_id BIGINT REFERENCES bank_email_accounts(id) ON DELETE SET NULL,
    status TEXT NOT NULL,
    source TEXT NOT NULL,
    message_id TEXT NOT NULL DEFAULT '',
    sender TEXT NOT NULL DEFAULT '',
    recipient TEXT NOT NULL DEFAULT '',
    subject TEXT NOT NULL DEFAULT '',
    attachments TEXT NOT NULL DEFAULT '[]',
    imported INTEGER NOT NULL DEFAULT 0,
    detail TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS bank_mail_log_portfolio ON bank_mail_log (portfolio_id, created_at);
