-- Unit prices to four decimals, in ten-thousandths, as on invoice lines. Empty on older lines.
ALTER TABLE quote_items ADD COLUMN unit_price_e4 BIGINT;
