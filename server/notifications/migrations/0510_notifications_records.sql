-- What each member was told, and how each member wants each kind of notification.
CREATE TABLE notifications (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    title TEXT NOT NULL,
    message TEXT NOT NULL,
    entity_type TEXT NOT NULL,
    entity_id BIGINT NOT NULL,
    link TEXT NOT NULL DEFAULT '',
    emailed INTEGER NOT NULL DEFAULT 0,
    read_at TEXT,
    created_at TEXT NOT NULL
);
-- One notification per member and event, however often the event is raised.
CREATE UNIQUE INDEX notifications_once ON notifications (portfolio_id, user_id, kind, entity_type, entity_id);
CREATE INDEX notifications_member ON notifications (portfolio_id, user_id, read_at);

CREATE TABLE notification_preferences (
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    delivery TEXT NOT NULL,
    PRIMARY KEY (portfolio_id, user_id, kind)
);
