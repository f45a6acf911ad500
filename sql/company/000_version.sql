-- The schema version of this database: one row, written when the database is created
-- and moved by every upgrade step in the step's own transaction.
CREATE TABLE VERSION_ESQUEMA (
  VEES_VERSION INTEGER NOT NULL
);
