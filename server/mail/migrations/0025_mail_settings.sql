-- A portfolio's own mail server, so its mail comes from the business; the password is
-- kept sealed with the server's key and never answered. Outbox messages know their
-- portfolio, so its members see and retry them.
CREATE TABLE mail_settings (
    portfolio_id BIGINT PRIMARY KEY REFERENCES portfolios(id) ON DELETE CASCADE,
    host TEXT NOT NULL,
    port INTEGER NOT NULL,
    security TEXT NOT NULL,
    username TEXT NOT NULL DEFAULT '',
    password_sealed TEXT NOT NULL DEFAULT '',
    sender_name TEXT NOT NULL DEFAULT '',
    sender_address TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

ALTER TABLE outbox ADD COLUMN portfolio_id BIGINT REFERENCES portfolios(id) ON DELETE CASCADE;
CREATE INDEX outbox_portfolio ON outbox (portfolio_id, id);
