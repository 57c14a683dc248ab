-- A portfolio's invoice figures (the portfolio list's revenue, the start screen's billed, owed and
-- overdue sums) read from this index alone, without visiting the invoices' rows: beside 100,000
-- invoices the list took 29 ms from the status index and the rows, 5.5 ms from this one.
CREATE INDEX invoices_portfolio_figures ON invoices (portfolio_id, status, total_cents, paid_cents, due_date);
