-- Postings made from the business documents (invoices, their payments, credit notes, client
-- credit, payroll runs). Each document posts at most one entry of each kind, which the unique
-- key holds even when two requests race or the history is posted twice. Hand-made entries keep
-- an empty kind.
ALTER TABLE journal_entries ADD COLUMN posting_kind TEXT NOT NULL DEFAULT '';
CREATE UNIQUE INDEX journal_entries_posting
    ON journal_entries (portfolio_id, source_type, source_id, posting_kind) WHERE posting_kind <> '';

-- Whether a portfolio posts its documents to the ledger. A portfolio without a row posts (every
-- portfolio made from now on); the portfolios that exist now start switched off, until someone
-- switches posting on and the history is posted once.
CREATE TABLE ledger_posting_settings (
    portfolio_id BIGINT PRIMARY KEY REFERENCES portfolios(id) ON DELETE CASCADE,
    enabled INTEGER NOT NULL DEFAULT 0,
    history_posted_at TEXT,
    changed_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    updated_at TEXT NOT NULL
);
INSERT INTO ledger_posting_settings (portfolio_id, enabled, updated_at)
SELECT id, 0, CAST(CURRENT_TIMESTAMP AS TEXT) FROM portfolios;

-- The account each posting rule uses in a portfolio, chosen once (an account of the chart with
-- the rule's name and type, or one made for it) and kept when the account is renamed; an account
-- deleted from the chart is chosen again at the next posting.
CREATE TABLE ledger_posting_accounts (
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    role TEXT NOT NULL,
    account_id BIGINT NOT NULL REFERENCES ledger_accounts(id) ON DELETE CASCADE,
    PRIMARY KEY (portfolio_id, role)
);

-- The revenue account a catalogue service's invoice lines post to, where it is not the sales account.
CREATE TABLE ledger_service_accounts (
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    service_id BIGINT NOT NULL,
    account_id BIGINT NOT NULL REFERENCES ledger_accounts(id) ON DELETE CASCADE,
    PRIMARY KEY (portfolio_id, service_id)
);
