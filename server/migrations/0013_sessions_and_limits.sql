-- Sessions: each sign-in starts one; its access tokens name it and stop working the moment it ends
-- (sign-out, a password reset, a stolen refresh token coming back).
CREATE TABLE sessions (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL,
    ended_at TEXT
);
CREATE INDEX sessions_user ON sessions (user_id);
ALTER TABLE refresh_tokens ADD COLUMN session_id BIGINT REFERENCES sessions(id) ON DELETE CASCADE;

-- Addresses an account has signed in from: the lock after repeated failures spares them.
CREATE TABLE sign_in_known (
    subject TEXT NOT NULL,
    address TEXT NOT NULL,
    seen_at TEXT NOT NULL,
    PRIMARY KEY (subject, address)
);
