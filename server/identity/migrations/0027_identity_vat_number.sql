-- A portfolio's VAT number (ten digits starting with 4), kept apart from its income-tax number.
ALTER TABLE portfolios ADD COLUMN vat_number TEXT NOT NULL DEFAULT '';
