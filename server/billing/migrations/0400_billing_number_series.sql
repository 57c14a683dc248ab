-- One number series per portfolio and kind of document ("INV", "Q"): the last number handed out.
-- It only moves on, so a number is never given twice, even after its document was deleted.
CREATE TABLE number_series (
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    prefix TEXT NOT NULL,
    last_number BIGINT NOT NULL DEFAULT 0,
    PRIMARY KEY (portfolio_id, prefix)
);
