-- Payment gateways a portfolio takes online payments through. The merchant key
-- and passphrase are kept sealed with the server's key and never answered.
CREATE TABLE payment_gateways (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    gateway_type TEXT NOT NULL,
    gateway_name TEXT NOT NULL,
    merchant_id TEXT NOT NULL DEFAULT '',
    merchant_key_sealed TEXT NOT NULL DEFAULT '',
    passphrase_sealed TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 1,
    test_mode INTEGER NOT NULL DEFAULT 0,
    is_default INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX payment_gateways_portfolio ON payment_gateways (portfolio_id, id);

-- One hand-over to a gateway: the payment id we issued (m_payment_id), the amount
-- asked, and, once the gateway has told us, its own id for the payment.
CREATE TABLE payment_sessions (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    invoice_id BIGINT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    gateway_id BIGINT REFERENCES payment_gateways(id) ON DELETE SET NULL,
    payment_ref TEXT NOT NULL,
    amount_cents BIGINT NOT NULL,
    item_name TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'pending',
    gateway_payment_id TEXT,
    created_at TEXT NOT NULL,
    completed_at TEXT,
    UNIQUE (payment_ref)
);
CREATE INDEX payment_sessions_invoice ON payment_sessions (invoice_id, status);
CREATE UNIQUE INDEX payment_sessions_gateway_payment ON payment_sessions (gateway_payment_id);

-- A gateway's payment is received once, however many copies of its notification arrive.
CREATE UNIQUE INDEX invoice_payments_gateway_reference ON invoice_payments (gateway_reference);
-- One default gateway per portfolio.
CREATE UNIQUE INDEX payment_gateways_default ON payment_gateways (portfolio_id) WHERE is_default = 1;
