-- Uploaded files (logos, avatars) kept in the database, so every server sharing it serves them:
-- one row per file, named by the generated name the public address carries, its bytes in chunks
-- of at most 256 KiB written and read in order.
CREATE TABLE stored_files (
    id {{ID}},
    folder TEXT NOT NULL,
    name TEXT NOT NULL,
    content_type TEXT NOT NULL,
    size BIGINT NOT NULL,
    sha256 TEXT NOT NULL,
    created_at TEXT NOT NULL,
    UNIQUE (folder, name)
);
CREATE TABLE stored_file_chunks (
    file_id BIGINT NOT NULL REFERENCES stored_files(id) ON DELETE CASCADE,
    seq INTEGER NOT NULL,
    bytes {{BLOB}} NOT NULL,
    PRIMARY KEY (file_id, seq)
);
