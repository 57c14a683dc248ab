-- Outside identities a user signs in with (Google's account subject), one
-- account per identity; an account made by such a sign-in has no password
-- until its owner sets one through the password reset.
CREATE TABLE user_identities (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    provider TEXT NOT NULL,
    subject TEXT NOT NULL,
    created_at TEXT NOT NULL,
    UNIQUE (provider, subject)
);
CREATE INDEX user_identities_user ON user_identities (user_id);
