-- Bank statement lines brought in from files and from the bank e-mail feed, waiting to be
-- allocated in the books. A line is kept once per source account: dedupe_key is the bank's own
-- transaction id when it gives one, else date, amount and description (with "#n" for the n-th
-- equal line of one statement), so reading a statement again adds nothing.
CREATE TABLE IF NOT EXISTS imported_transactions (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    source_account TEXT NOT NULL,
    dedupe_key TEXT NOT NULL,
    transaction_date TEXT NOT NULL,
    description TEXT NOT NULL,
    reference_number TEXT NOT NULL DEFAULT '',
    transaction_type TEXT NOT NULL DEFAULT '',
    amount_cents BIGINT NOT NULL,
    balance_cents BIGINT,
    external_id TEXT NOT NULL DEFAULT '',
    email_address TEXT NOT NULL DEFAULT '',
    source_file TEXT NOT NULL DEFAULT '',
    import_batch_id TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    allocated_account_id BIGINT REFERENCES ledger_accounts(id) ON DELETE SET NULL,
    allocation_notes TEXT NOT NULL DEFAULT '',
    allocated_at TEXT,
    import_date TEXT NOT NULL,
    UNIQUE (portfolio_id, source_account, dedupe_key)
);
CREATE INDEX IF NOT EXISTS imported_transactions_portfolio_status
    ON imported_transactions (portfolio_id, status, transaction_date);
