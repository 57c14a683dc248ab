-- Invoices, their lines and the money received against them. Amounts are whole
-- cents; quantities ten-thousandths; the tax rate hundredths of a percent.
CREATE TABLE invoices (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    client_id BIGINT NOT NULL REFERENCES clients(id),
    invoice_number TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'draft',
    issue_date TEXT,
    due_date TEXT,
    subtotal_cents BIGINT NOT NULL DEFAULT 0,
    tax_rate_bp INTEGER NOT NULL DEFAULT 0,
    tax_cents BIGINT NOT NULL DEFAULT 0,
    discount_cents BIGINT NOT NULL DEFAULT 0,
    total_cents BIGINT NOT NULL DEFAULT 0,
    -- the sum of the completed payments and applied credits, changed in their transaction
    paid_cents BIGINT NOT NULL DEFAULT 0,
    currency TEXT NOT NULL DEFAULT 'ZAR',
    notes TEXT NOT NULL DEFAULT '',
    terms TEXT NOT NULL DEFAULT '',
    paid_at TEXT,
    sent_at TEXT,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    UNIQUE (portfolio_id, invoice_number)
);
CREATE INDEX invoices_portfolio_created ON invoices (portfolio_id, created_at);
CREATE INDEX invoices_portfolio_status ON invoices (portfolio_id, status, due_date);
CREATE INDEX invoices_client ON invoices (client_id, issue_date);

CREATE TABLE invoice_items (
    id {{ID}},
    invoice_id BIGINT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    sort_order INTEGER NOT NULL,
    description TEXT NOT NULL,
    quantity_units BIGINT NOT NULL,
    unit_price_cents BIGINT NOT NULL,
    total_cents BIGINT NOT NULL,
    service_id BIGINT
);
CREATE INDEX invoice_items_invoice ON invoice_items (invoice_id, sort_order);

-- Money received for an invoice: payments recorded by hand, credit applied from
-- the client's balance, and (later) gateway payments. Only COMPLETE rows count.
CREATE TABLE invoice_payments (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    invoice_id BIGINT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    client_id BIGINT NOT NULL REFERENCES clients(id),
    transaction_ref TEXT NOT NULL,
    status TEXT NOT NULL,
    payment_method TEXT NOT NULL,
    amount_cents BIGINT NOT NULL,
    currency TEXT NOT NULL,
    payment_date TEXT NOT NULL,
    paid_at TEXT,
    gateway_reference TEXT,
    notes TEXT NOT NULL DEFAULT '',
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL
);
CREATE INDEX invoice_payments_invoice ON invoice_payments (invoice_id, created_at);
CREATE INDEX invoice_payments_client ON invoice_payments (client_id, created_at);
