-- Members on the employee's medical scheme (main member and dependants). Empty means one when a
-- medical-aid deduction is assigned, else none.
ALTER TABLE employees ADD COLUMN medical_scheme_members INTEGER;
