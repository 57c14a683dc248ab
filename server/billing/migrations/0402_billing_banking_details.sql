-- The bank account a portfolio is paid into, printed on its invoices and quotes.
CREATE TABLE banking_details (
    portfolio_id BIGINT PRIMARY KEY REFERENCES portfolios(id) ON DELETE CASCADE,
    bank_name TEXT NOT NULL DEFAULT '',
    account_holder TEXT NOT NULL DEFAULT '',
    account_number TEXT NOT NULL DEFAULT '',
    branch_code TEXT NOT NULL DEFAULT '',
    account_type TEXT NOT NULL DEFAULT ''
);
