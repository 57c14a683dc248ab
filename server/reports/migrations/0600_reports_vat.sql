-- How a portfolio files VAT: its VAT category (A and B every two months, C monthly, D every six
-- months), and, per invoice, a VAT treatment chosen in place of the one its tax rate implies
-- (an exempt supply, an export, capital goods).
CREATE TABLE reports_vat_settings (
    portfolio_id BIGINT PRIMARY KEY REFERENCES portfolios(id) ON DELETE CASCADE,
    vat_category TEXT NOT NULL DEFAULT 'A',
    updated_at TEXT NOT NULL
);

CREATE TABLE reports_invoice_vat_treatments (
    invoice_id BIGINT PRIMARY KEY REFERENCES invoices(id) ON DELETE CASCADE,
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    treatment TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX reports_invoice_vat_treatments_portfolio ON reports_invoice_vat_treatments (portfolio_id);
