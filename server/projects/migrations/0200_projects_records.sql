-- Projects of a portfolio: client work with dates, a status, a priority, a manager (an employee id)
-- and a budget. Amounts are whole cents. The hourly rate prices the project's tracked time for its
-- cost and for invoicing unbilled hours. Archived projects keep their tasks, time and invoices.
CREATE TABLE projects (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'active',
    priority TEXT NOT NULL DEFAULT 'medium',
    start_date TEXT,
    end_date TEXT,
    deadline TEXT,
    budget_cents BIGINT NOT NULL DEFAULT 0,
    hourly_rate_cents BIGINT NOT NULL DEFAULT 0,
    client_id BIGINT REFERENCES clients(id) ON DELETE SET NULL,
    manager_id BIGINT,
    progress_percentage INTEGER NOT NULL DEFAULT 0,
    archived_at TEXT,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX projects_portfolio_name ON projects (portfolio_id, name);
CREATE INDEX projects_client ON projects (client_id);

-- An invoice may name the project it bills.
ALTER TABLE invoices ADD COLUMN project_id BIGINT REFERENCES projects(id) ON DELETE SET NULL;
CREATE INDEX invoices_project ON invoices (project_id);
