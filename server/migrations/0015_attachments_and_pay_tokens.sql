-- Files sent with an outgoing message (an invoice's or a quote's PDF), sealed like the message.
CREATE TABLE outbox_attachments (
    id {{ID}},
    message_id BIGINT NOT NULL REFERENCES outbox(id) ON DELETE CASCADE,
    file_name TEXT NOT NULL,
    content_type TEXT NOT NULL,
    size_bytes BIGINT NOT NULL,
    content TEXT NOT NULL
);
CREATE INDEX outbox_attachments_message ON outbox_attachments (message_id);

-- The unguessable token in an invoice's public pay link, made the first time a link is needed.
ALTER TABLE invoices ADD COLUMN pay_token TEXT;
CREATE UNIQUE INDEX invoices_pay_token ON invoices (pay_token);
