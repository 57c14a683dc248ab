-- Warnings and terminations are documents issued to an employee like the others, kept apart by
-- their kind, with the fields of their own: a warning's type, a termination's reason and the date
-- it takes effect.
ALTER TABLE hr_documents ADD COLUMN record_kind TEXT NOT NULL DEFAULT 'policy';
ALTER TABLE hr_documents ADD COLUMN warning_type TEXT NOT NULL DEFAULT '';
ALTER TABLE hr_documents ADD COLUMN reason TEXT NOT NULL DEFAULT '';
ALTER TABLE hr_documents ADD COLUMN effective_date TEXT;
CREATE INDEX hr_documents_kind ON hr_documents (portfolio_id, record_kind);
