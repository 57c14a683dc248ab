-- A client with quotes is kept: an accepted quote is what the customer agreed to, so deleting
-- the client is refused while quotes refer to it rather than taking the quotes along.
DROP TRIGGER IF EXISTS quotes_follow_clients;
