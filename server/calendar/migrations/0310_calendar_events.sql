-- The planner: each user's events (with a portfolio when one was current), their attendees,
-- Written to run again harmlessly (IF NOT EXISTS): a database carried over from numbered steps may hold it.
-- the reminders already sent, and each user's calendar settings with the private feed's token.
CREATE TABLE IF NOT EXISTS calendar_events (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    portfolio_id BIGINT REFERENCES portfolios(id) ON DELETE CASCADE,
    uid TEXT NOT NULL UNIQUE,
    title TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    location TEXT NOT NULL DEFAULT '',
    meeting_url TEXT NOT NULL DEFAULT '',
    start_datetime TEXT NOT NULL,
    end_datetime TEXT,
    starts_at TEXT NOT NULL,
    ends_at TEXT NOT NULL,
    all_day INTEGER NOT NULL DEFAULT 0,
    event_type TEXT NOT NULL DEFAULT 'event',
    priority TEXT NOT NULL DEFAULT 'medium',
    visibility TEXT NOT NULL DEFAULT 'private',
    color TEXT NOT NULL DEFAULT '#3b82f6',
    timezone TEXT NOT NULL DEFAULT 'Africa/Johannesburg',
    reminder_enabled INTEGER NOT NULL DEFAULT 1,
    reminder_minutes_before TEXT NOT NULL DEFAULT '[15,60]',
    recurrence_rule TEXT NOT NULL DEFAULT '',
    recurrence_exceptions TEXT NOT NULL DEFAULT '[]',
    recurs_until TEXT,
    sequence INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS calendar_events_user_start ON calendar_events (user_id, starts_at);
CREATE INDEX IF NOT EXISTS calendar_events_portfolio_start ON calendar_events (portfolio_id, starts_at);

CREATE TABLE IF NOT EXISTS calendar_attendees (
    id {{ID}},
    event_id BIGINT NOT NULL REFERENCES calendar_events(id) ON DELETE CASCADE,
    email TEXT NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    response_status TEXT NOT NULL DEFAULT 'pending',
    user_id BIGINT REFERENCES users(id) ON DELETE SET NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS calendar_attendees_event_email ON calendar_attendees (event_id, email);

CREATE TABLE IF NOT EXISTS calendar_comments (
    id {{ID}},
    event_id BIGINT NOT NULL REFERENCES calendar_events(id) ON DELETE CASCADE,
    user_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
    body TEXT NOT NULL,
    created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS calendar_comments_event ON calendar_comments (event_id, id);

-- One row per reminder sent: the key makes a second server's copy of the same reminder fail.
CREATE TABLE IF NOT EXISTS calendar_reminders_sent (
    event_id BIGINT NOT NULL REFERENCES calendar_events(id) ON DELETE CASCADE,
    occurrence_start TEXT NOT NULL,
    minutes_before INTEGER NOT NULL,
    sent_at TEXT NOT NULL,
    PRIMARY KEY (event_id, occurrence_start, minutes_before)
);

CREATE TABLE IF NOT EXISTS calendar_settings (
    user_id BIGINT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    feed_token_hash TEXT UNIQUE,
    feed_include_leave INTEGER NOT NULL DEFAULT 0,
    feed_include_tasks INTEGER NOT NULL DEFAULT 0,
    default_reminders TEXT NOT NULL DEFAULT '[15,60]',
    week_starts_on INTEGER NOT NULL DEFAULT 0,
    updated_at TEXT NOT NULL
);
