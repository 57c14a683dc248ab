-- Quotes offered to clients before any invoice, and their lines. Amounts are whole
-- cents; quantities ten-thousandths; the tax rate hundredths of a percent, as on invoices.
-- The stored status is draft, sent, accepted or declined; "expired" is shown once the
-- expiry date has passed for a quote nobody answered.
CREATE TABLE quotes (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    client_id BIGINT NOT NULL REFERENCES clients(id),
    quote_number TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'draft',
    issue_date TEXT NOT NULL,
    expiry_date TEXT NOT NULL,
    subtotal_cents BIGINT NOT NULL DEFAULT 0,
    tax_rate_bp INTEGER NOT NULL DEFAULT 0,
    tax_cents BIGINT NOT NULL DEFAULT 0,
    discount_cents BIGINT NOT NULL DEFAULT 0,
    total_cents BIGINT NOT NULL DEFAULT 0,
    currency TEXT NOT NULL DEFAULT 'ZAR',
    notes TEXT NOT NULL DEFAULT '',
    terms TEXT NOT NULL DEFAULT '',
    template_id BIGINT REFERENCES invoice_templates(id) ON DELETE SET NULL,
    -- the unguessable key of the client's public answer page
    token TEXT NOT NULL,
    -- the invoice the quote became; one at most, however often conversion is asked for
    invoice_id BIGINT REFERENCES invoices(id) ON DELETE SET NULL,
    sent_at TEXT,
    responded_at TEXT,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    UNIQUE (portfolio_id, quote_number)
);
CREATE UNIQUE INDEX quotes_token ON quotes (token);
CREATE UNIQUE INDEX quotes_invoice ON quotes (invoice_id);
CREATE INDEX quotes_portfolio_created ON quotes (portfolio_id, created_at);
CREATE INDEX quotes_client ON quotes (client_id, issue_date);

CREATE TABLE quote_items (
    id {{ID}},
    quote_id BIGINT NOT NULL REFERENCES quotes(id) ON DELETE CASCADE,
    sort_order INTEGER NOT NULL,
    description TEXT NOT NULL,
    quantity_units BIGINT NOT NULL,
    unit_price_cents BIGINT NOT NULL,
    total_cents BIGINT NOT NULL,
    -- the catalogue service the line was taken from, when it was
    service_id BIGINT
);
CREATE INDEX quote_items_quote ON quote_items (quote_id, sort_order);
CREATE INDEX quote_items_service ON quote_items (service_id);
