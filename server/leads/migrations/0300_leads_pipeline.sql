-- Leads of a portfolio in the sales pipeline, their notes and their engagements. A lead's score
-- Written to run again harmlessly (IF NOT EXISTS): a database carried over from numbered steps may hold it.
-- and grade are kept by the service (leads/LeadScore), recomputed whenever the lead changes.
CREATE TABLE IF NOT EXISTS leads (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    email TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    company TEXT NOT NULL DEFAULT '',
    job_title TEXT NOT NULL DEFAULT '',
    industry TEXT NOT NULL DEFAULT '',
    company_size TEXT NOT NULL DEFAULT '',
    annual_revenue_cents BIGINT,
    lead_source TEXT NOT NULL DEFAULT 'website',
    budget_range TEXT NOT NULL DEFAULT '',
    timeline TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    city TEXT NOT NULL DEFAULT '',
    website TEXT NOT NULL DEFAULT '',
    linkedin_url TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'new',
    lead_score INTEGER NOT NULL DEFAULT 0,
    quality_grade TEXT NOT NULL DEFAULT 'F',
    score_reasons TEXT NOT NULL DEFAULT '[]',
    scored_at TEXT NOT NULL,
    assigned_to BIGINT REFERENCES users(id) ON DELETE SET NULL,
    client_id BIGINT REFERENCES clients(id) ON DELETE SET NULL,
    last_contacted_at TEXT,
    converted_at TEXT,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS leads_portfolio_created ON leads (portfolio_id, created_at);
CREATE INDEX IF NOT EXISTS leads_portfolio_status ON leads (portfolio_id, status);
-- A client is made from one lead at most: a second conversion finds the first one's client.
CREATE UNIQUE INDEX IF NOT EXISTS leads_client ON leads (client_id);

CREATE TABLE IF NOT EXISTS lead_notes (
    id {{ID}},
    lead_id BIGINT NOT NULL REFERENCES leads(id) ON DELETE CASCADE,
    body TEXT NOT NULL,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS lead_notes_lead ON lead_notes (lead_id, id);

CREATE TABLE IF NOT EXISTS lead_engagements (
    id {{ID}},
    lead_id BIGINT NOT NULL REFERENCES leads(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    details TEXT NOT NULL DEFAULT '',
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS lead_engagements_lead ON lead_engagements (lead_id);
