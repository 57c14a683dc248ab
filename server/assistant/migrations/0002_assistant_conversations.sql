-- Conversations with the assistant: each belongs to one user in one portfolio.
CREATE TABLE ai_conversations (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    model TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX ai_conversations_owner ON ai_conversations (user_id, portfolio_id, created_at);

-- The messages of a conversation in the order they were written; metadata is JSON text
-- (the model that answered, the tokens it used).
CREATE TABLE ai_messages (
    id {{ID}},
    conversation_id BIGINT NOT NULL REFERENCES ai_conversations(id) ON DELETE CASCADE,
    role TEXT NOT NULL,
    content TEXT NOT NULL,
    metadata TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL
);
CREATE INDEX ai_messages_conversation ON ai_messages (conversation_id, id);
