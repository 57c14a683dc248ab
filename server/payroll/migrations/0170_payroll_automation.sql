-- The portfolio's payroll settings (the automatic monthly run, the pay day, the SARS reference
-- numbers) and the log of scheduled executions. A log row is also the claim on one execution:
-- its key (portfolio, job, period) lets one server make a month's run, however many share the
-- database and however often they look.
CREATE TABLE payroll_settings (
    portfolio_id BIGINT PRIMARY KEY REFERENCES portfolios(id) ON DELETE CASCADE,
    auto_run_enabled INTEGER NOT NULL DEFAULT 0,
    auto_run_day INTEGER,
    auto_run_user_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
    auto_run_approve INTEGER NOT NULL DEFAULT 0,
    auto_run_enabled_on TEXT,
    pay_day INTEGER,
    paye_reference TEXT NOT NULL DEFAULT '',
    uif_reference TEXT NOT NULL DEFAULT '',
    sdl_reference TEXT NOT NULL DEFAULT '',
    updated_at TEXT NOT NULL
);

CREATE TABLE cron_logs (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    job_key TEXT NOT NULL,
    period TEXT NOT NULL,
    status TEXT NOT NULL,
    summary TEXT NOT NULL DEFAULT '',
    payroll_run_id BIGINT REFERENCES payroll_runs(id) ON DELETE SET NULL,
    started_at TEXT NOT NULL,
    finished_at TEXT,
    UNIQUE (portfolio_id, job_key, period)
);
CREATE INDEX cron_logs_portfolio ON cron_logs (portfolio_id, job_key, started_at);
