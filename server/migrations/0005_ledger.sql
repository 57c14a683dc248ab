-- The ledger: a chart of accounts per portfolio, journal entries made of lines
-- that each debit or credit one account, in whole cents, and financial periods
-- that may be locked against posting.
CREATE TABLE ledger_accounts (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    account_code TEXT NOT NULL,
    account_name TEXT NOT NULL,
    account_type TEXT NOT NULL,
    parent_account_id BIGINT REFERENCES ledger_accounts(id) ON DELETE SET NULL,
    description TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    UNIQUE (portfolio_id, account_code)
);
CREATE INDEX ledger_accounts_portfolio_type ON ledger_accounts (portfolio_id, account_type, account_code);

CREATE TABLE journal_entries (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    transaction_date TEXT NOT NULL,
    description TEXT NOT NULL,
    reference_number TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'allocated',
    source_type TEXT NOT NULL DEFAULT 'manual',
    source_id TEXT NOT NULL DEFAULT '',
    total_cents BIGINT NOT NULL,
    line_count INTEGER NOT NULL,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX journal_entries_portfolio_date ON journal_entries (portfolio_id, transaction_date, id);
CREATE INDEX journal_entries_portfolio_status ON journal_entries (portfolio_id, status, transaction_date, id);

-- One side of an entry. The entry's date and portfolio are kept on each line so
-- balances as of a date are read from this table alone, through the covering
-- index below.
CREATE TABLE journal_lines (
    id {{ID}},
    entry_id BIGINT NOT NULL REFERENCES journal_entries(id) ON DELETE CASCADE,
    portfolio_id BIGINT NOT NULL,
    account_id BIGINT NOT NULL REFERENCES ledger_accounts(id),
    line_no INTEGER NOT NULL,
    transaction_date TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    debit_cents BIGINT NOT NULL DEFAULT 0,
    credit_cents BIGINT NOT NULL DEFAULT 0,
    CHECK (debit_cents >= 0 AND credit_cents >= 0 AND (debit_cents = 0 OR credit_cents = 0))
);
CREATE INDEX journal_lines_entry ON journal_lines (entry_id, line_no);
CREATE INDEX journal_lines_balances ON journal_lines (portfolio_id, account_id, transaction_date, debit_cents, credit_cents);

-- Every change to a posted entry keeps what it was before: edits happen in
-- place and leave this trail.
CREATE TABLE journal_entry_revisions (
    id {{ID}},
    entry_id BIGINT NOT NULL,
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    action TEXT NOT NULL,
    before_json TEXT NOT NULL,
    changed_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    changed_at TEXT NOT NULL
);
CREATE INDEX journal_entry_revisions_entry ON journal_entry_revisions (entry_id, id);

CREATE TABLE financial_periods (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    year INTEGER NOT NULL,
    period_name TEXT NOT NULL,
    financial_year_name TEXT NOT NULL DEFAULT '',
    start_date TEXT NOT NULL,
    end_date TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'open',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX financial_periods_portfolio ON financial_periods (portfolio_id, start_date);
