-- ZADORUVO: the till's own tables in the company database (SQLite), version 8.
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
--
-- The shop's day (version 3):
-- ZADORUVO_ROL: the roles a shop gives its users (KASIYER, YONETICI and its own), with
--   the discount rate (%) a user of the role may give without a manager.
-- ZADORUVO_ROLYETKI: the commands a role may use (a code per command, see
--   src/day/Rights.cpp); a command not listed for the role asks for a manager.
-- ZADORUVO_KULLANICIROL: the role of a user of the ERP's salesperson table
--   (SATPLSKART.SATPLSKOD). A user without a row has the till's default role.
-- ZADORUVO_VARDIYA: the shifts of every till (KASA): opened with a float, closed with
--   the counted cash and the cash the till expected. At most one open shift per till;
--   a closed shift is never changed.
-- ZADORUVO_KASAHAREKET: cash put into (GIRIS) or taken out of (CIKIS) a till's drawer
--   during a shift, with the reason.
-- ZADORUVO_ODEME: how each posted receipt was paid, one row per tender (NAKIT, KART,
--   CARI or a card kind the shop added), in the shift and by the cashier who took it;
--   IADE 1 for money given back. Written in the posting's transaction, removed with it.
-- ZADORUVO_DENETIM: the audit trail: who did what, when, on which till and receipt,
--   with the values before and after and the manager who approved it. Rows are only
--   ever added: triggers refuse a change or a deletion.
--
-- The product search (version 4):
-- ZADORUVO_STKKELIME, ZADORUVO_KELIMEPARCA (version 4): the product search's index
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
--
-- Card kinds (version 5):
-- ZADORUVO_KARTTURU: the cards a shop takes besides credit cards (meal cards and the
--   like), offered in the split-tender dialog: KOD is what the payment records
--   (ZADORUVO_ODEME.TUR) and the shift reports name it by, ADI what the cashier and the
--   receipt see, POSHESAP the code of the POS account (BANKHESAP.BANHESKOD) its payments
--   go through ('' : the cashier picks one), AKTIF 1 when offered, SIRA the order. The
--   common meal cards come inactive; a shop turns one on, or adds its own, with an
--   UPDATE or INSERT (see the README). ZADORUVO_ODEME.POSHESAP holds the POS account of
--   a card part and the account code of an account part.
--
-- Parked receipts and returns (version 6):
-- ZADORUVO_BEKLEYEN: the receipts a till put aside ("Fiş Beklet") to serve the next
--   customer, one row each, under the receipt's identity (KIMLIK, the journal's
--   UUID, kept so that the receipt is never posted twice), on its till (KASA), with
--   who parked it and when, its line count and total as the list shows them, and what
--   the receipt on screen carried besides its lines: the document mode (BELGE), the
--   posting it left pending (BEKLEYENNO/BEKLEYENTIP), the note and the receipt
--   discount (INDTUR 0 none, 1 rate %, 2 amount; INDDEGER). Written with its lines in
--   one transaction; taken back ("Bekleyen Fişler") by deleting both in one
--   transaction. A receipt journal whose receipt is parked here does not bring it
--   back: the parked row wins.
-- ZADORUVO_BEKLEYENSATIR: the lines of a parked receipt, in order (SIRA).
-- ZADORUVO_IADE: a return made from a posted receipt recalled into the sale screen:
--   the return's identity (KIMLIK, as in ZADORUVO_SATIS) and the receipt it came from
--   (ASILREFNO), written in the return's posting transaction. Read through the
--   return's row in ZADORUVO_SATIS, so that a row whose posting was undone (its
--   ZADORUVO_SATIS row gone) names nothing. The return slip prints the original number
--   from here.
--
-- Version 8:
-- ZADORUVO_BEKLEYENIADE: the posted sale a parked receipt was recalled from (ASILREFNO),
--   under the parked receipt's identity: taken back and returned (F12), the return still
--   names that sale. Written and removed with its ZADORUVO_BEKLEYEN row, in the same
--   transaction; a parked receipt of no origin has no row.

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

CREATE TABLE IF NOT EXISTS ZADORUVO_ROL (
    ROLKOD       VARCHAR(20) NOT NULL PRIMARY KEY,
    ROLADI       VARCHAR(40) NOT NULL,
    INDIRIMLIMIT FLOAT       NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS ZADORUVO_ROLYETKI (
    ROLKOD VARCHAR(20) NOT NULL,
    YETKI  VARCHAR(30) NOT NULL,
    PRIMARY KEY (ROLKOD, YETKI)
);

CREATE TABLE IF NOT EXISTS ZADORUVO_KULLANICIROL (
    SATPLSKOD VARCHAR(20) NOT NULL PRIMARY KEY,
    ROLKOD    VARCHAR(20) NOT NULL
);

INSERT OR IGNORE INTO ZADORUVO_ROL (ROLKOD, ROLADI, INDIRIMLIMIT) VALUES ('KASIYER', 'Kasiyer', 5);

INSERT OR IGNORE INTO ZADORUVO_ROL (ROLKOD, ROLADI, INDIRIMLIMIT) VALUES ('YONETICI', 'Yönetici', 100);

INSERT OR IGNORE INTO ZADORUVO_ROLYETKI (ROLKOD, YETKI)
    SELECT 'YONETICI', column1 FROM (VALUES ('FIYAT_DEGISTIR'), ('SATIR_SIL'), ('FIS_IPTAL'), ('IADE'),
        ('DEGISIM'), ('INDIRIM_LIMIT'), ('ISLEMLER_MENU'), ('RAPOR_MENU'), ('PARAMETRELER'),
        ('SABLON_TASARIM'), ('ISLEM_SIL'), ('BIRLESTIR'), ('SET_REFNO'), ('ALIS_FIYATI'),
        ('CEKMECE_AC'), ('KASA_PARA'), ('GUN_SONU'), ('DENETIM'));

CREATE TABLE IF NOT EXISTS ZADORUVO_VARDIYA (
    VARDIYANO   INTEGER      PRIMARY KEY AUTOINCREMENT,
    KASA        VARCHAR(40)  NOT NULL,
    ACAN        VARCHAR(20)  NOT NULL,
    ACILIS      DATETIME     NOT NULL,
    ACILISNAKIT FLOAT        NOT NULL DEFAULT 0,
    KAPATAN     VARCHAR(20)  NULL,
    KAPANIS     DATETIME     NULL,
    BEKLENEN    FLOAT        NULL,
    SAYILAN     FLOAT        NULL,
    SAYIM       VARCHAR(400) NULL
);

CREATE UNIQUE INDEX IF NOT EXISTS UX_ZADORUVO_VARDIYA_ACIK ON ZADORUVO_VARDIYA (KASA) WHERE KAPANIS IS NULL;

CREATE TRIGGER IF NOT EXISTS ZADORUVO_VARDIYA_KAPALI BEFORE UPDATE ON ZADORUVO_VARDIYA
WHEN OLD.KAPANIS IS NOT NULL
BEGIN
    SELECT RAISE(ABORT, 'Kapanmış vardiya değiştirilemez');
END;

CREATE TRIGGER IF NOT EXISTS ZADORUVO_VARDIYA_SILME BEFORE DELETE ON ZADORUVO_VARDIYA
BEGIN
    SELECT RAISE(ABORT, 'Vardiya silinemez');
END;

CREATE TABLE IF NOT EXISTS ZADORUVO_KASAHAREKET (
    NO        INTEGER      PRIMARY KEY AUTOINCREMENT,
    VARDIYANO INTEGER      NOT NULL,
    ZAMAN     DATETIME     NOT NULL,
    KULLANICI VARCHAR(20)  NOT NULL,
    TUR       VARCHAR(10)  NOT NULL,
    TUTAR     FLOAT        NOT NULL,
    NEDEN     VARCHAR(200) NOT NULL DEFAULT ''
);

CREATE INDEX IF NOT EXISTS IX_ZADORUVO_KASAHAREKET_VARDIYA ON ZADORUVO_KASAHAREKET (VARDIYANO);

CREATE TABLE IF NOT EXISTS ZADORUVO_ODEME (
    KIMLIK    VARCHAR(36) NOT NULL,
    SIRA      INTEGER     NOT NULL,
    VARDIYANO INTEGER     NOT NULL DEFAULT 0,
    KASIYER   VARCHAR(20) NOT NULL DEFAULT '',
    TUR       VARCHAR(20) NOT NULL,
    POSHESAP  VARCHAR(40) NOT NULL DEFAULT '',
    TUTAR     FLOAT       NOT NULL,
    IADE      INTEGER     NOT NULL DEFAULT 0,
    PRIMARY KEY (KIMLIK, SIRA)
);

CREATE INDEX IF NOT EXISTS IX_ZADORUVO_ODEME_VARDIYA ON ZADORUVO_ODEME (VARDIYANO);

CREATE TABLE IF NOT EXISTS ZADORUVO_DENETIM (
    NO        INTEGER      PRIMARY KEY AUTOINCREMENT,
    ZAMAN     DATETIME     NOT NULL,
    KASA      VARCHAR(40)  NOT NULL,
    KULLANICI VARCHAR(20)  NOT NULL,
    ONAYLAYAN VARCHAR(20)  NOT NULL DEFAULT '',
    ISLEM     VARCHAR(30)  NOT NULL,
    FATREFNO  INTEGER      NOT NULL DEFAULT 0,
    ONCE      VARCHAR(400) NOT NULL DEFAULT '',
    SONRA     VARCHAR(400) NOT NULL DEFAULT '',
    ACIKLAMA  VARCHAR(200) NOT NULL DEFAULT ''
);

CREATE INDEX IF NOT EXISTS IX_ZADORUVO_DENETIM_ZAMAN ON ZADORUVO_DENETIM (ZAMAN);

CREATE TRIGGER IF NOT EXISTS ZADORUVO_DENETIM_DEGISMEZ BEFORE UPDATE ON ZADORUVO_DENETIM
BEGIN
    SELECT RAISE(ABORT, 'Denetim kaydı değiştirilemez');
END;

CREATE TRIGGER IF NOT EXISTS ZADORUVO_DENETIM_SILINMEZ BEFORE DELETE ON ZADORUVO_DENETIM
BEGIN
    SELECT RAISE(ABORT, 'Denetim kaydı silinemez');
END;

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

-- Built afresh from the catalogue, sorted first so that the keys go in in order, when
-- the index is new or the words are cut another way than when it was built: the row
-- 'KELIME' of ZADORUVO_SURUM names the way (1: as above). An upgrade of the other
-- tables keeps it as the triggers have kept it (on a large catalogue the build takes
-- half a minute). An empty index is built again too.
DELETE FROM ZADORUVO_SURUM
    WHERE ADI = 'KELIME' AND NOT EXISTS (SELECT 1 FROM ZADORUVO_STKKELIME);

DELETE FROM ZADORUVO_STKKELIME
    WHERE NOT EXISTS (SELECT 1 FROM ZADORUVO_SURUM WHERE ADI = 'KELIME' AND SURUM = 1);

DELETE FROM ZADORUVO_KELIMEPARCA
    WHERE NOT EXISTS (SELECT 1 FROM ZADORUVO_SURUM WHERE ADI = 'KELIME' AND SURUM = 1);

INSERT INTO ZADORUVO_STKKELIME (KELIME, STKOZKOD2, STKKOD)
    SELECT DISTINCT w.value, IFNULL(k.STKOZKOD2, ''), k.STKKOD
    FROM STKKART k, json_each(ZADORUVO_KELIMELER(k.STKCINSI)) w
    WHERE k.STKKOD IS NOT NULL
      AND NOT EXISTS (SELECT 1 FROM ZADORUVO_SURUM WHERE ADI = 'KELIME' AND SURUM = 1)
    ORDER BY 1, 2, 3;

INSERT INTO ZADORUVO_KELIMEPARCA (PARCA, KELIME)
    SELECT DISTINCT p.value, w.KELIME
    FROM (SELECT DISTINCT KELIME FROM ZADORUVO_STKKELIME) w, json_each(ZADORUVO_PARCALAR(w.KELIME)) p
    WHERE NOT EXISTS (SELECT 1 FROM ZADORUVO_SURUM WHERE ADI = 'KELIME' AND SURUM = 1)
    ORDER BY 1, 2;

INSERT OR REPLACE INTO ZADORUVO_SURUM (ADI, SURUM) VALUES ('KELIME', 1);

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

CREATE TABLE IF NOT EXISTS ZADORUVO_KARTTURU (
    KOD      VARCHAR(20) NOT NULL PRIMARY KEY CHECK (KOD <> '' AND KOD NOT IN ('NAKIT', 'KART', 'CARI')),
    ADI      VARCHAR(40) NOT NULL,
    POSHESAP VARCHAR(30) NOT NULL DEFAULT '',
    AKTIF    INTEGER     NOT NULL DEFAULT 1,
    SIRA     INTEGER     NOT NULL DEFAULT 0
);

INSERT OR IGNORE INTO ZADORUVO_KARTTURU (KOD, ADI, AKTIF, SIRA)
    VALUES ('TICKET', 'Ticket', 0, 1), ('SODEXO', 'Sodexo', 0, 2), ('MULTINET', 'Multinet', 0, 3),
           ('SETCARD', 'Setcard', 0, 4);

CREATE TABLE IF NOT EXISTS ZADORUVO_BEKLEYEN (
    KIMLIK      VARCHAR(36)  NOT NULL PRIMARY KEY,
    KASA        VARCHAR(40)  NOT NULL,
    KASIYER     VARCHAR(20)  NOT NULL DEFAULT '',
    ZAMAN       DATETIME     NOT NULL,
    SATIR       INTEGER      NOT NULL DEFAULT 0,
    TOPLAM      FLOAT        NOT NULL DEFAULT 0,
    BELGE       VARCHAR(10)  NOT NULL DEFAULT '',
    BEKLEYENNO  INTEGER      NOT NULL DEFAULT 0,
    BEKLEYENTIP INTEGER      NOT NULL DEFAULT 11,
    ACIKLAMA    VARCHAR(50)  NOT NULL DEFAULT '',
    INDTUR      INTEGER      NOT NULL DEFAULT 0,
    INDDEGER    FLOAT        NOT NULL DEFAULT 0
);

CREATE INDEX IF NOT EXISTS IX_ZADORUVO_BEKLEYEN_KASA ON ZADORUVO_BEKLEYEN (KASA, ZAMAN);

CREATE TABLE IF NOT EXISTS ZADORUVO_BEKLEYENSATIR (
    KIMLIK   VARCHAR(36)  NOT NULL,
    SIRA     INTEGER      NOT NULL,
    STKKOD   VARCHAR(40)  NOT NULL DEFAULT '',
    STKCINSI VARCHAR(100) NOT NULL DEFAULT '',
    MIKTAR   FLOAT        NOT NULL DEFAULT 0,
    BIRIM    VARCHAR(20)  NOT NULL DEFAULT '',
    KDV      FLOAT        NOT NULL DEFAULT 0,
    ISK      FLOAT        NOT NULL DEFAULT 0,
    FIYAT    FLOAT        NOT NULL DEFAULT 0,
    OZELKOD  VARCHAR(40)  NOT NULL DEFAULT '',
    PRIMARY KEY (KIMLIK, SIRA)
);

CREATE TABLE IF NOT EXISTS ZADORUVO_IADE (
    KIMLIK    VARCHAR(36) NOT NULL PRIMARY KEY,
    ASILREFNO INTEGER     NOT NULL
);

-- Version 7: a closed shift's payments stay as its Z report counted them: deleting one
-- (the undo of a receipt by İşlem Sil, Birleştir or a replacing posting) is refused, and
-- with it the whole undo.
CREATE TRIGGER IF NOT EXISTS ZADORUVO_ODEME_KAPALI BEFORE DELETE ON ZADORUVO_ODEME
WHEN EXISTS (SELECT 1 FROM ZADORUVO_VARDIYA V WHERE V.VARDIYANO = OLD.VARDIYANO AND V.KAPANIS IS NOT NULL)
BEGIN
    SELECT RAISE(ABORT, 'Bu fiş Z raporu alınmış (kapanmış) bir vardiyaya ait; değiştirilemez ve silinemez');
END;

-- Version 8: the origin of a parked receipt recalled from a sale.
CREATE TABLE IF NOT EXISTS ZADORUVO_BEKLEYENIADE (
    KIMLIK    VARCHAR(36) NOT NULL PRIMARY KEY,
    ASILREFNO INTEGER     NOT NULL
);

INSERT OR REPLACE INTO ZADORUVO_SURUM (ADI, SURUM) VALUES ('KASA', 8);
