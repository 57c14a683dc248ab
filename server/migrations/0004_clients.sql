-- Clients of a portfolio and their credit ledger. Amounts are whole cents.
CREATE TABLE clients (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    email TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    company TEXT NOT NULL DEFAULT '',
    address TEXT NOT NULL DEFAULT '',
    city TEXT NOT NULL DEFAULT '',
    state TEXT NOT NULL DEFAULT '',
    zip_code TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    payment_terms INTEGER NOT NULL DEFAULT 30,
    notes TEXT NOT NULL DEFAULT '',
    tax_number TEXT NOT NULL DEFAULT '',
    client_number TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 1,
    credit_balance_cents BIGINT NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX clients_portfolio_created ON clients (portfolio_id, created_at);
CREATE INDEX clients_portfolio_name ON clients (portfolio_id, first_name);

CREATE TABLE client_credit_entries (
    id {{ID}},
    client_id BIGINT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
    type TEXT NOT NULL,
    amount_cents BIGINT NOT NULL,
    balance_after_cents BIGINT NOT NULL,
    notes TEXT NOT NULL DEFAULT '',
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL
);
CREATE INDEX client_credit_entries_client ON client_credit_entries (client_id, id);
