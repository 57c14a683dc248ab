-- Policy and contract templates, and the documents issued to employees from them with their
-- acknowledgment. The acknowledgment link's token is kept only as its digest.
CREATE TABLE hr_templates (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    policy_type TEXT NOT NULL DEFAULT '',
    title TEXT NOT NULL,
    body_html TEXT NOT NULL,
    default_orientation TEXT NOT NULL DEFAULT 'portrait',
    built_in INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX hr_templates_portfolio ON hr_templates (portfolio_id, kind);

-- Portfolios that were given the built-in templates once (deleting one does not bring it back).
CREATE TABLE hr_template_seeds (
    portfolio_id BIGINT PRIMARY KEY REFERENCES portfolios(id) ON DELETE CASCADE
);

CREATE TABLE hr_documents (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    employee_row_id BIGINT NOT NULL REFERENCES employees(id) ON DELETE CASCADE,
    template_id BIGINT REFERENCES hr_templates(id) ON DELETE SET NULL,
    supersedes_id BIGINT REFERENCES hr_documents(id) ON DELETE SET NULL,
    policy_type TEXT NOT NULL DEFAULT '',
    title TEXT NOT NULL,
    body_html TEXT NOT NULL,
    unknown_placeholders TEXT NOT NULL DEFAULT '[]',
    status TEXT NOT NULL DEFAULT 'draft',
    token_digest TEXT UNIQUE,
    sent_at TEXT,
    acknowledged_at TEXT,
    acknowledged_name TEXT,
    acknowledged_address TEXT,
    acknowledged_sha256 TEXT,
    filed_document_id BIGINT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX hr_documents_portfolio ON hr_documents (portfolio_id, employee_row_id);
