-- The start screen reads a portfolio's money received by day and its newest
-- payments: both from the index alone, without visiting other portfolios' rows.
CREATE INDEX invoice_payments_portfolio_day ON invoice_payments (portfolio_id, status, payment_date, amount_cents);
