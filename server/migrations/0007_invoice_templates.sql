-- Saved invoice templates of a portfolio; the template is kept as the JSON text it was sent as.
CREATE TABLE invoice_templates (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    template_json TEXT NOT NULL,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX invoice_templates_portfolio ON invoice_templates (portfolio_id, id);
