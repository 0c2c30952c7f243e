-- ZADORUVO embedded ERP master database (SQLite): the VAT sections.
--
-- The master database is a file of its own, ATTACHed to the company connection
-- under the master database's name; @MASTER@ stands for that schema name and is
-- replaced when the script runs. SQLite wants the schema on the index name and
-- the bare table name after ON.

-- VAT sections: KDVKISNO is the section (a product's STKGENKDVNO), KDVKISORAN
-- the rate in percent, KDVKISACIKLAMA the name the department report prints.
CREATE TABLE IF NOT EXISTS "@MASTER@".KDVKISIM (
    KDVKISNO        INTEGER       NOT NULL DEFAULT 0,
    KDVKISORAN      FLOAT         NOT NULL DEFAULT 0,
    KDVKISACIKLAMA  VARCHAR(50)   NOT NULL DEFAULT ''
);

CREATE UNIQUE INDEX IF NOT EXISTS "@MASTER@".UX_KDVKISIM_NO ON KDVKISIM (KDVKISNO);
