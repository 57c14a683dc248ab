-- A client's VAT number (ten digits starting with 4), kept apart from its income-tax number.
ALTER TABLE clients ADD COLUMN vat_number TEXT NOT NULL DEFAULT '';
