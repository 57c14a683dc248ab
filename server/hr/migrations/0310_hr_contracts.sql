-- Employer signatures, contracts to employees and clients, and what their signing left behind.
-- Signature images and the PDFs a contract was issued as are kept in the database (servers that
-- share it keep no files of their own); a signing link's token is kept only as its digest.
CREATE TABLE employer_signatures (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    position TEXT NOT NULL DEFAULT '',
    is_default INTEGER NOT NULL DEFAULT 0,
    image {{BLOB}},
    image_type TEXT,
    image_name TEXT,
    created_at TEXT NOT NULL
);
CREATE INDEX employer_signatures_portfolio ON employer_signatures (portfolio_id);

CREATE TABLE contracts (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    audience TEXT NOT NULL,
    document_type TEXT NOT NULL,
    employee_row_id BIGINT REFERENCES employees(id) ON DELETE RESTRICT,
    client_id BIGINT REFERENCES clients(id) ON DELETE RESTRICT,
    template_id BIGINT REFERENCES hr_templates(id) ON DELETE SET NULL,
    supersedes_id BIGINT REFERENCES contracts(id) ON DELETE SET NULL,
    version INTEGER NOT NULL DEFAULT 1,
    title TEXT NOT NULL,
    body_html TEXT NOT NULL,
    orientation TEXT NOT NULL DEFAULT 'portrait',
    expires_on TEXT,
    status TEXT NOT NULL DEFAULT 'draft',
    employer_signature_id BIGINT REFERENCES employer_signatures(id) ON DELETE SET NULL,
    employer_signer_name TEXT,
    employer_signer_position TEXT,
    employer_signature_image {{BLOB}},
    token_digest TEXT UNIQUE,
    sign_token_expires_at TEXT,
    sent_at TEXT,
    sent_pdf {{BLOB}},
    sent_pdf_sha256 TEXT,
    signed_at TEXT,
    signed_by_name TEXT,
    signer_email TEXT,
    signer_address TEXT,
    signer_agent TEXT,
    signature_method TEXT,
    signature_image {{BLOB}},
    signature_image_type TEXT,
    signed_pdf {{BLOB}},
    signed_pdf_sha256 TEXT,
    declined_at TEXT,
    decline_reason TEXT,
    filed_document_id BIGINT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX contracts_portfolio ON contracts (portfolio_id, audience);

CREATE TABLE contract_events (
    id {{ID}},
    contract_id BIGINT NOT NULL REFERENCES contracts(id) ON DELETE CASCADE,
    event TEXT NOT NULL,
    detail TEXT NOT NULL DEFAULT '',
    at TEXT NOT NULL
);
CREATE INDEX contract_events_contract ON contract_events (contract_id);
