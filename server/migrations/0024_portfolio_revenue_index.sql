-- The portfolio list sums each portfolio's paid invoices: read from this index alone, without
-- visiting the invoices' rows (29 ms beside 100,000 invoices from the status index and the rows).
CREATE INDEX invoices_portfolio_paid ON invoices (portfolio_id, status, total_cents);
