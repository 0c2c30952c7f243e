-- ZADORUVO: the till's own tables in the company database (SQLite), version 2.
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
-- ZADORUVO_STKKELIME, ZADORUVO_KELIMEPARCA (version 2): the product search's index
--   of words inside names. STKKELIME holds, for every product, each distinct word of
--   its name (STKCINSI split at white space, Turkish upper-case: i/İ as İ, ı/I as I),
--   with the product's department; KELIMEPARCA holds every suffix of every word
--   (PEYNİRLİ: PEYNİRLİ, EYNİRLİ, ... İ). A typed word is inside a name exactly when
--   it begins a suffix of one of the name's words, so "peyn" is the range
--   PARCA >= 'PEYN' AND PARCA < 'PEYN' || U+10FFFF of KELIMEPARCA, joined to the
--   products of those words in code order. Triggers on STKKART keep STKKELIME in
--   step with every writer of the database (new product, rename, department change,
--   deletion, bulk loads); they call ZADORUVO_KELIMELER and ZADORUVO_PARCALAR, which
--   the program registers on its connections beside the collation TRNOCASE that
--   writing STKKART already needs. Suffixes of words no product uses any more stay
--   in KELIMEPARCA: they find no product. The ERP's tables are not changed.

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

CREATE TABLE IF NOT EXISTS ZADORUVO_STKKELIME (
    KELIME    VARCHAR(80) NOT NULL,
    STKOZKOD2 VARCHAR(10) NOT NULL,
    STKKOD    VARCHAR(40) NOT NULL,
    PRIMARY KEY (KELIME, STKOZKOD2, STKKOD)
) WITHOUT ROWID;

CREATE TABLE IF NOT EXISTS ZADORUVO_KELIMEPARCA (
    PARCA     VARCHAR(80) NOT NULL,
    KELIME    VARCHAR(80) NOT NULL,
    PRIMARY KEY (PARCA, KELIME)
) WITHOUT ROWID;

-- Built afresh from the catalogue whenever this script runs (a new database, an
-- upgrade from version 1), sorted first so that the keys go in in order.
DELETE FROM ZADORUVO_STKKELIME;

DELETE FROM ZADORUVO_KELIMEPARCA;

INSERT INTO ZADORUVO_STKKELIME (KELIME, STKOZKOD2, STKKOD)
    SELECT DISTINCT w.value, IFNULL(k.STKOZKOD2, ''), k.STKKOD
    FROM STKKART k, json_each(ZADORUVO_KELIMELER(k.STKCINSI)) w
    WHERE k.STKKOD IS NOT NULL
    ORDER BY 1, 2, 3;

INSERT INTO ZADORUVO_KELIMEPARCA (PARCA, KELIME)
    SELECT DISTINCT p.value, w.KELIME
    FROM (SELECT DISTINCT KELIME FROM ZADORUVO_STKKELIME) w, json_each(ZADORUVO_PARCALAR(w.KELIME)) p
    ORDER BY 1, 2;

CREATE TRIGGER IF NOT EXISTS ZADORUVO_STKKART_KELIME_INSERT AFTER INSERT ON STKKART
BEGIN
    INSERT OR IGNORE INTO ZADORUVO_STKKELIME (KELIME, STKOZKOD2, STKKOD)
        SELECT value, IFNULL(NEW.STKOZKOD2, ''), NEW.STKKOD FROM json_each(ZADORUVO_KELIMELER(NEW.STKCINSI))
        WHERE NEW.STKKOD IS NOT NULL;
    INSERT OR IGNORE INTO ZADORUVO_KELIMEPARCA (PARCA, KELIME)
        SELECT p.value, w.value
        FROM json_each(ZADORUVO_KELIMELER(NEW.STKCINSI)) w, json_each(ZADORUVO_PARCALAR(w.value)) p;
END;

CREATE TRIGGER IF NOT EXISTS ZADORUVO_STKKART_KELIME_DELETE AFTER DELETE ON STKKART
BEGIN
    DELETE FROM ZADORUVO_STKKELIME
        WHERE STKOZKOD2 = IFNULL(OLD.STKOZKOD2, '') AND STKKOD = OLD.STKKOD
          AND KELIME IN (SELECT value FROM json_each(ZADORUVO_KELIMELER(OLD.STKCINSI)));
END;

-- Only a change of the code, the name or the department: a posting that updates the
-- balance STKBAKIYE does not fire it.
CREATE TRIGGER IF NOT EXISTS ZADORUVO_STKKART_KELIME_UPDATE AFTER UPDATE OF STKKOD, STKCINSI, STKOZKOD2 ON STKKART
BEGIN
    DELETE FROM ZADORUVO_STKKELIME
        WHERE STKOZKOD2 = IFNULL(OLD.STKOZKOD2, '') AND STKKOD = OLD.STKKOD
          AND KELIME IN (SELECT value FROM json_each(ZADORUVO_KELIMELER(OLD.STKCINSI)));
    INSERT OR IGNORE INTO ZADORUVO_STKKELIME (KELIME, STKOZKOD2, STKKOD)
        SELECT value, IFNULL(NEW.STKOZKOD2, ''), NEW.STKKOD FROM json_each(ZADORUVO_KELIMELER(NEW.STKCINSI))
        WHERE NEW.STKKOD IS NOT NULL;
    INSERT OR IGNORE INTO ZADORUVO_KELIMEPARCA (PARCA, KELIME)
        SELECT p.value, w.value
        FROM json_each(ZADORUVO_KELIMELER(NEW.STKCINSI)) w, json_each(ZADORUVO_PARCALAR(w.value)) p;
END;

INSERT OR REPLACE INTO ZADORUVO_SURUM (ADI, SURUM) VALUES ('KASA', 2);
