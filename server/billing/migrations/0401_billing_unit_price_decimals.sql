-- Unit prices to four decimals (fuel by the litre, data by the MB), in ten-thousandths.
-- unit_price_cents keeps the price rounded half-up to the cent. Empty on older lines.
ALTER TABLE invoice_items ADD COLUMN unit_price_e4 BIGINT;
