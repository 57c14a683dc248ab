-- Tasks of a portfolio, optionally in a project, nested one level as subtasks. Hours are kept as
-- hundredths (estimated) and as seconds of time entries (actual): a task's actual hours are the sum
-- of its entries, so two people tracking one task never overwrite each other.
CREATE TABLE tasks (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    project_id BIGINT REFERENCES projects(id) ON DELETE SET NULL,
    parent_task_id BIGINT REFERENCES tasks(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'todo',
    priority TEXT NOT NULL DEFAULT 'medium',
    due_date TEXT,
    completion_percentage INTEGER NOT NULL DEFAULT 0,
    estimated_centihours BIGINT NOT NULL DEFAULT 0,
    tags TEXT NOT NULL DEFAULT '[]',
    assigned_employee_id BIGINT,
    completed_at TEXT,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX tasks_portfolio_status ON tasks (portfolio_id, status);
CREATE INDEX tasks_project ON tasks (project_id);
CREATE INDEX tasks_parent ON tasks (parent_task_id);

-- The portfolio users a task is assigned to.
CREATE TABLE task_collaborators (
    task_id BIGINT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    PRIMARY KEY (task_id, user_id)
);

-- Time spent on a task: a tracked run (start and end) or an adjustment typed by hand (no start).
-- The invoice that billed it, once billed; an entry is billed once.
CREATE TABLE time_entries (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    task_id BIGINT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
    user_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
    started_at TEXT,
    ended_at TEXT,
    seconds BIGINT NOT NULL,
    invoice_id BIGINT REFERENCES invoices(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL
);
CREATE INDEX time_entries_task ON time_entries (task_id, invoice_id);

-- Task notifications for portfolio users.
CREATE TABLE task_notifications (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    task_id BIGINT REFERENCES tasks(id) ON DELETE CASCADE,
    type TEXT NOT NULL,
    title TEXT NOT NULL,
    message TEXT NOT NULL DEFAULT '',
    read_at TEXT,
    created_at TEXT NOT NULL
);
CREATE INDEX task_notifications_user ON task_notifications (portfolio_id, user_id, id);
