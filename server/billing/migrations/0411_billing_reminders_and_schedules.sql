-- Payment reminders sent for an invoice, one a day at most: the unique key is the claim, so
-- servers sharing the database never send the same reminder twice.
CREATE TABLE invoice_reminders (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    invoice_id BIGINT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
    reminder_day TEXT NOT NULL,
    kind TEXT NOT NULL,
    recipient TEXT NOT NULL,
    created_at TEXT NOT NULL,
    UNIQUE (invoice_id, reminder_day)
);

-- Recurring invoices: a client's schedule, the lines and terms of each invoice it makes, and
-- whether each is sent on its day or kept as a draft for review.
CREATE TABLE recurring_schedules (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    client_id BIGINT NOT NULL REFERENCES clients(id),
    frequency TEXT NOT NULL,
    start_date TEXT NOT NULL,
    end_date TEXT,
    max_count INTEGER,
    status TEXT NOT NULL DEFAULT 'active',
    -- occurrences before this day are not made (the days a paused schedule skipped)
    resume_date TEXT,
    send_invoices INTEGER NOT NULL DEFAULT 0,
    due_days INTEGER NOT NULL DEFAULT 7,
    tax_rate TEXT NOT NULL DEFAULT '0',
    terms TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    items_json TEXT NOT NULL,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX recurring_schedules_portfolio ON recurring_schedules (portfolio_id, status);

-- Each day a schedule made its invoice: the unique key is the claim, so a day is made once,
-- whichever server gets there first and however late.
CREATE TABLE recurring_runs (
    id {{ID}},
    schedule_id BIGINT NOT NULL REFERENCES recurring_schedules(id) ON DELETE CASCADE,
    run_date TEXT NOT NULL,
    invoice_id BIGINT REFERENCES invoices(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    UNIQUE (schedule_id, run_date)
);
