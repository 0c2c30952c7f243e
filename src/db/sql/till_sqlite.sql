-- ZADORUVO: the till's own tables in the company database (SQLite), version 1.
--
-- They sit beside the ERP's tables and never change them. The T-SQL twin of this
-- script is till_mssql.sql (also part of scripts/mssql/create_test_company.sql).
--
-- ZADORUVO_SURUM: one row per set of the till's tables and the version it is at.
-- ZADORUVO_SATIS: every posting a till made from its receipt journal, written in the
--   posting's own transaction: KIMLIK is the identity the journal gave the receipt
--   (a UUID), FATREFNO/FATTIPI the invoice it became, YAZARKASA 1 while the fiscal
--   device still has to take the sale (0: complete when committed), ZAMAN when it was
--   posted. After a crash the till looks up the receipt its journal brought back:
--   found, it was posted and must not be posted again. The undo of a posting
--   removes its row.

CREATE TABLE IF NOT EXISTS ZADORUVO_SURUM (
    ADI      VARCHAR(20) NOT NULL PRIMARY KEY,
    SURUM    INTEGER     NOT NULL
);

CREATE TABLE IF NOT EXISTS ZADORUVO_SATIS (
    KIMLIK    VARCHAR(36) NOT NULL PRIMARY KEY,
    FATREFNO  INTEGER     NOT NULL,
    FATTIPI   INTEGER     NOT NULL,
    YAZARKASA INTEGER     NOT NULL DEFAULT 0,
    ZAMAN     DATETIME    NOT NULL
);

CREATE INDEX IF NOT EXISTS IX_ZADORUVO_SATIS_REFNO ON ZADORUVO_SATIS (FATREFNO);

INSERT OR REPLACE INTO ZADORUVO_SURUM (ADI, SURUM) VALUES ('KASA', 1);
