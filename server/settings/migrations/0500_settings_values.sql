-- The values a portfolio changed from the registry's defaults, one row per setting; a setting
-- without a row has its default. Values are JSON text (a number, a boolean or a string).
CREATE TABLE portfolio_settings (
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    category TEXT NOT NULL,
    setting_key TEXT NOT NULL,
    value TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    PRIMARY KEY (portfolio_id, setting_key)
);
