-- The journal's tables. The build makes the shipped empty QLR.db from this file.
-- Keys are written as integers and read back as text; every key has 8 (or 6) digits,
-- so numeric order is key order.

CREATE TABLE Entry (
  sYYYYMMDD        INTEGER NOT NULL UNIQUE,
  Entry            TEXT,
  ModifiedDateTime TEXT
);

CREATE TABLE OtherDocs (
  Name             TEXT NOT NULL,
  Category         TEXT NOT NULL,
  Entry            TEXT,
  ModifiedDateTime TEXT,
  UNIQUE (Category, Name)
);
CREATE INDEX OtherDocsName ON OtherDocs (Name);

CREATE TABLE MonthLookup (
  YearMonth        INTEGER NOT NULL,
  Days             TEXT
);
CREATE INDEX MonthLookupYearMonth ON MonthLookup (YearMonth);

CREATE TABLE ToDo (
  AutoNum          INTEGER PRIMARY KEY AUTOINCREMENT,
  YYYYMMDD         TEXT,
  Priority         TEXT,
  ToDo             TEXT,
  Done             INTEGER NOT NULL DEFAULT 0
);

-- Kept for the file's layout; passwords are never stored.
CREATE TABLE Pswd (
  ID               INTEGER PRIMARY KEY,
  Pswd             TEXT
);
