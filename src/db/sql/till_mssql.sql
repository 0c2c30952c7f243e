-- ZADORUVO: the till's own tables in the company database (SQL Server), version 2.
-- Same tables as till_sqlite.sql; see there for what they hold. Safe to run again.
-- The till runs it when it connects and finds them missing; the same block is part
-- of scripts/mssql/create_test_company.sql.

IF OBJECT_ID(N'dbo.ZADORUVO_SURUM', N'U') IS NULL
CREATE TABLE dbo.ZADORUVO_SURUM (
    ADI      VARCHAR(20) NOT NULL PRIMARY KEY,
    SURUM    INT         NOT NULL
);

IF OBJECT_ID(N'dbo.ZADORUVO_SATIS', N'U') IS NULL
CREATE TABLE dbo.ZADORUVO_SATIS (
    KIMLIK    VARCHAR(36) NOT NULL PRIMARY KEY,
    FATREFNO  INT         NOT NULL,
    FATTIPI   INT         NOT NULL,
    YAZARKASA SMALLINT    NOT NULL DEFAULT (0),
    ZAMAN     DATETIME    NOT NULL
);

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_ZADORUVO_SATIS_REFNO' AND object_id = OBJECT_ID(N'dbo.ZADORUVO_SATIS'))
    CREATE INDEX IX_ZADORUVO_SATIS_REFNO ON dbo.ZADORUVO_SATIS (FATREFNO);

IF NOT EXISTS (SELECT 1 FROM dbo.ZADORUVO_SURUM WHERE ADI = 'KASA')
    INSERT INTO dbo.ZADORUVO_SURUM (ADI, SURUM) VALUES ('KASA', 2);

-- Version 2 adds no table here: the product search looks inside names with the
-- server's own LIKE under the database's Turkish collation.
UPDATE dbo.ZADORUVO_SURUM SET SURUM = 2 WHERE ADI = 'KASA' AND SURUM < 2;
