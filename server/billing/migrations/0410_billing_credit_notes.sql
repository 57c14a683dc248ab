-- Credit notes: an issued invoice is corrected by one, never edited. Each keeps the figures it
-- credits (whole cents, the invoice's tax rate in hundredths of a percent) and how it was settled:
-- allocated_cents taken off what the invoice still owed, the rest given to the client as credit.
CREATE TABLE credit_notes (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    invoice_id BIGINT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    client_id BIGINT NOT NULL REFERENCES clients(id),
    credit_note_number TEXT NOT NULL,
    issue_date TEXT NOT NULL,
    reason TEXT NOT NULL,
    subtotal_cents BIGINT NOT NULL,
    tax_rate_bp INTEGER NOT NULL,
    tax_cents BIGINT NOT NULL,
    total_cents BIGINT NOT NULL,
    allocated_cents BIGINT NOT NULL,
    currency TEXT NOT NULL,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    UNIQUE (portfolio_id, credit_note_number)
);
CREATE INDEX credit_notes_invoice ON credit_notes (invoice_id);
CREATE INDEX credit_notes_client ON credit_notes (client_id, issue_date);

CREATE TABLE credit_note_items (
    id {{ID}},
    credit_note_id BIGINT NOT NULL REFERENCES credit_notes(id) ON DELETE CASCADE,
    sort_order INTEGER NOT NULL,
    description TEXT NOT NULL,
    quantity_units BIGINT NOT NULL,
    unit_price_cents BIGINT NOT NULL,
    total_cents BIGINT NOT NULL
);
CREATE INDEX credit_note_items_note ON credit_note_items (credit_note_id, sort_order);

-- What credit notes took off each invoice, in step with paid_cents: the part allocated to the
-- invoice counts in paid_cents (it is no longer owed) but was never money received.
ALTER TABLE invoices ADD COLUMN credited_cents BIGINT NOT NULL DEFAULT 0;
