-- Referral links of a user, the clicks and sign-ups they brought, what the user earned by them
-- and the payouts asked for. Counts are never kept as figures: they are counted from the rows, so
-- two visits or sign-ups at once cannot lose one.
CREATE TABLE affiliate_links (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    code TEXT NOT NULL UNIQUE,
    destination_url TEXT NOT NULL DEFAULT '',
    active INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL
);
CREATE INDEX affiliate_links_user ON affiliate_links (user_id);
-- A visitor counts once a day per link: `visitor` is a keyed hash of the address, never the address.
CREATE TABLE affiliate_clicks (
    id {{ID}},
    link_id BIGINT NOT NULL REFERENCES affiliate_links(id) ON DELETE CASCADE,
    visitor TEXT NOT NULL,
    day TEXT NOT NULL,
    created_at TEXT NOT NULL,
    UNIQUE (link_id, visitor, day)
);
-- A referred account converts once, whichever way it is counted.
CREATE TABLE affiliate_conversions (
    id {{ID}},
    link_id BIGINT NOT NULL REFERENCES affiliate_links(id) ON DELETE CASCADE,
    referred_user_id BIGINT NOT NULL UNIQUE REFERENCES users(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL
);
CREATE TABLE affiliate_earnings (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    conversion_id BIGINT UNIQUE REFERENCES affiliate_conversions(id) ON DELETE SET NULL,
    type TEXT NOT NULL,
    amount_cents BIGINT NOT NULL,
    currency TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'confirmed',
    created_at TEXT NOT NULL
);
CREATE INDEX affiliate_earnings_user ON affiliate_earnings (user_id, created_at);
-- The destination (an account number, an e-mail) is kept sealed.
CREATE TABLE affiliate_payouts (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    amount_cents BIGINT NOT NULL,
    currency TEXT NOT NULL,
    method TEXT NOT NULL,
    destination_sealed TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'pending',
    requested_at TEXT NOT NULL,
    processed_at TEXT
);
-- One open request per user at a time, also when two are sent at once.
CREATE UNIQUE INDEX affiliate_payouts_one_open ON affiliate_payouts (user_id) WHERE status IN ('pending', 'approved');
CREATE TABLE affiliate_payout_events (
    id {{ID}},
    payout_id BIGINT NOT NULL REFERENCES affiliate_payouts(id) ON DELETE CASCADE,
    status TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    actor_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
    at TEXT NOT NULL
);
