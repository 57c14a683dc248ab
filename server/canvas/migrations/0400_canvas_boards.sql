-- Business model canvases of a portfolio. The nine blocks are kept as JSON lists of items, saved
-- whole; `revision` counts saves so a save made on an older copy can be refused.
CREATE TABLE canvases (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    version TEXT NOT NULL DEFAULT '1.0',
    status TEXT NOT NULL DEFAULT 'draft',
    blocks TEXT NOT NULL DEFAULT '{}',
    revision INTEGER NOT NULL DEFAULT 1,
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    updated_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX canvases_portfolio ON canvases (portfolio_id, created_at);
-- Every saved state of a canvas, for its history.
CREATE TABLE canvas_revisions (
    id {{ID}},
    canvas_id BIGINT NOT NULL REFERENCES canvases(id) ON DELETE CASCADE,
    revision INTEGER NOT NULL,
    snapshot TEXT NOT NULL,
    saved_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    saved_at TEXT NOT NULL,
    UNIQUE (canvas_id, revision)
);
