-- A portfolio's VAT number (ten digits starting with 4), kept apart from its income-tax number.
ALTER TABLE portfolios ADD COLUMN vat_number TEXT NOT NULL DEFAULT '';

-- The portfolio a user works in, so signing in again opens it.
ALTER TABLE users ADD COLUMN current_portfolio_id BIGINT REFERENCES portfolios(id) ON DELETE SET NULL;
