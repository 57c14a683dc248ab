-- A deleted gateway is kept (hidden, switched off) so that a payment made through it before it
-- was deleted can still be checked and recorded when its notification arrives.
ALTER TABLE payment_gateways ADD COLUMN deleted_at TEXT;

-- Each payment a gateway reports, once by its own id: what of it was applied to the invoice and
-- what was kept as the client's credit (what the invoice no longer owed), so that every rand is
-- accounted for and a refund reverses exactly what was recorded.
CREATE TABLE gateway_payments (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    invoice_id BIGINT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    session_id BIGINT NOT NULL REFERENCES payment_sessions(id) ON DELETE CASCADE,
    gateway_payment_id TEXT NOT NULL,
    amount_cents BIGINT NOT NULL,
    applied_cents BIGINT NOT NULL,
    credit_cents BIGINT NOT NULL,
    status TEXT NOT NULL DEFAULT 'complete',
    created_at TEXT NOT NULL,
    reversed_at TEXT,
    UNIQUE (gateway_payment_id)
);
CREATE INDEX gateway_payments_invoice ON gateway_payments (invoice_id, id);

-- What the business is told of online payments: received, kept as credit, refunded.
CREATE TABLE payment_notices (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    invoice_id BIGINT REFERENCES invoices(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    amount_cents BIGINT NOT NULL,
    message TEXT NOT NULL,
    created_at TEXT NOT NULL
);
CREATE INDEX payment_notices_portfolio ON payment_notices (portfolio_id, id);
CREATE INDEX payment_notices_invoice ON payment_notices (invoice_id, id);

-- A portfolio's settings for online payment that are not one gateway's.
CREATE TABLE payment_gateway_settings (
    portfolio_id BIGINT PRIMARY KEY REFERENCES portfolios(id) ON DELETE CASCADE,
    settings TEXT NOT NULL DEFAULT '{}',
    updated_at TEXT NOT NULL
);
