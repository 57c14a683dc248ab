-- A client with quotes is kept: an accepted quote is what the customer agreed to, so deleting
-- the client is refused while quotes refer to it rather than taking the quotes along.
ALTER TABLE quotes DROP CONSTRAINT quotes_client_id_fkey;
ALTER TABLE quotes ADD CONSTRAINT quotes_client_id_fkey FOREIGN KEY (client_id) REFERENCES clients(id);
