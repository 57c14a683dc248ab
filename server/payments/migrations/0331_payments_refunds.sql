-- What of a gateway's payment was taken back, in all and from the client's credit part, so that a
-- refund in parts takes back no more than was recorded and each part from where it was kept.
ALTER TABLE gateway_payments ADD COLUMN refunded_cents BIGINT NOT NULL DEFAULT 0;
ALTER TABLE gateway_payments ADD COLUMN refunded_credit_cents BIGINT NOT NULL DEFAULT 0;

-- Each refund a gateway reports, once by its notification: applied to its payment, or waiting
-- for a payment whose notification has not arrived yet (PayFast does not promise their order).
CREATE TABLE gateway_refunds (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    invoice_id BIGINT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    gateway_payment_id TEXT NOT NULL,
    notification_key TEXT NOT NULL,
    status_text TEXT NOT NULL,
    amount_cents BIGINT NOT NULL,
    taken_cents BIGINT NOT NULL DEFAULT 0,
    status TEXT NOT NULL DEFAULT 'waiting',
    created_at TEXT NOT NULL,
    applied_at TEXT,
    UNIQUE (notification_key)
);
CREATE INDEX gateway_refunds_payment ON gateway_refunds (gateway_payment_id, status);
