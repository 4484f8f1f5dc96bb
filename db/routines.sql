-- Server routines of the yearly database: the journal of concurrent changes and the identifier source.
-- Loaded by db/install with the command-line client (DELIMITER is a client command).
--
-- The journal (see db/README.md, "The journal"):
--   JOURNAL_LIGNES        one line per row changed, written by the triggers inside the writer's own
--                         transaction: a line becomes visible to others when its change is committed
--                         and vanishes with it on a rollback. Lines are numbered in the order they
--                         are written (JOURNAL_LIGNE_ID).
--   JOURNAL_TRANSACTIONS  one row per connection whose journalled transaction is open, with what was
--                         committed when it began: for each writing connection, the number of its last
--                         line then visible (LIGNES_VUES, a JSON object keyed by connection), and the
--                         highest of them (DERNIERE_LIGNE).
-- Both are InnoDB. The triggers touch nothing else: a statement that waits for a row lock keeps every
-- table its triggers use locked, and a non-transactional table locked that way would hold up every
-- other writer and committer of the server for as long as the wait lasts.
--
-- Test hooks, both off after installation and never written by the application:
--   JOURNAL_ESSAIS.FORCER_CONCURRENCE  when not NULL, test_concurrence() answers this value;
--   JOURNAL_ESSAIS.TRACER_APPELS       'O' records every routine call in JOURNAL_APPELS.
-- They are non-transactional (Aria), so that the calls of a transaction that rolls back stay logged;
-- no trigger uses them.

CREATE TABLE JOURNAL_LIGNES (
    JOURNAL_LIGNE_ID BIGINT NOT NULL AUTO_INCREMENT,
    CONNEXION_ID BIGINT UNSIGNED NOT NULL,
    TABLE_NOM VARCHAR(64) NOT NULL,
    CLE VARCHAR(200) NOT NULL,
    PRIMARY KEY (JOURNAL_LIGNE_ID),
    KEY IX_JOURNAL_LIGNES_CONNEXION (CONNEXION_ID, JOURNAL_LIGNE_ID),
    KEY IX_JOURNAL_LIGNES_RANGEE (TABLE_NOM, CLE)
) ENGINE=InnoDB;

CREATE TABLE JOURNAL_TRANSACTIONS (
    CONNEXION_ID BIGINT UNSIGNED NOT NULL,
    DERNIERE_LIGNE BIGINT NULL,
    LIGNES_VUES LONGTEXT NULL,
    OUVERTURE DATETIME(6) NOT NULL,
    PRIMARY KEY (CONNEXION_ID)
) ENGINE=InnoDB;

CREATE TABLE JOURNAL_ESSAIS (
    FORCER_CONCURRENCE INT NULL,
    TRACER_APPELS CHAR(1) NOT NULL DEFAULT 'N'
) ENGINE=Aria;
INSERT INTO JOURNAL_ESSAIS (FORCER_CONCURRENCE, TRACER_APPELS) VALUES (NULL, 'N');

CREATE TABLE JOURNAL_APPELS (
    APPEL_ID BIGINT NOT NULL AUTO_INCREMENT,
    CONNEXION_ID BIGINT UNSIGNED NOT NULL,
    ROUTINE VARCHAR(32) NOT NULL,
    MOMENT DATETIME(6) NOT NULL,
    PRIMARY KEY (APPEL_ID),
    KEY IX_JOURNAL_APPELS_CONNEXION (CONNEXION_ID, APPEL_ID)
) ENGINE=Aria;

DELIMITER //

CREATE PROCEDURE journal_tracer(IN p_routine VARCHAR(32))
    MODIFIES SQL DATA
BEGIN
    IF (SELECT TRACER_APPELS FROM JOURNAL_ESSAIS LIMIT 1) = 'O' THEN
        INSERT INTO JOURNAL_APPELS (CONNEXION_ID, ROUTINE, MOMENT)
        VALUES (CONNECTION_ID(), p_routine, NOW(6));
    END IF;
END //

-- Called by the triggers for every row changed, whoever writes it and however: inside a journalled
-- transaction, in an autocommitted statement, or from a sibling application that does not journal.
CREATE PROCEDURE journal_noter(IN p_table VARCHAR(64), IN p_cle VARCHAR(200))
    MODIFIES SQL DATA
BEGIN
    INSERT INTO JOURNAL_LIGNES (CONNEXION_ID, TABLE_NOM, CLE) VALUES (CONNECTION_ID(), p_table, p_cle);
END //

-- An update that changes a row's key changes two rows: the one it leaves and the one it makes.
CREATE PROCEDURE journal_noter_maj(IN p_table VARCHAR(64), IN p_ancienne VARCHAR(200),
                                   IN p_nouvelle VARCHAR(200))
    MODIFIES SQL DATA
BEGIN
    CALL journal_noter(p_table, p_ancienne);
    IF NOT (p_nouvelle <=> p_ancienne) THEN
        CALL journal_noter(p_table, p_nouvelle);
    END IF;
END //

-- The number of the last line of a connection that a transaction saw committed when it began (0: none).
-- A connection's lines are numbered in the order it wrote them and its transactions follow one another,
-- so its lines that were not committed then, and only those, carry a higher number.
CREATE FUNCTION journal_derniere_vue(p_vues LONGTEXT, p_connexion BIGINT UNSIGNED) RETURNS BIGINT
    DETERMINISTIC NO SQL
BEGIN
    RETURN COALESCE(JSON_VALUE(p_vues, CONCAT('$."', p_connexion, '"')), 0);
END //

-- Forgets what the journal keeps for nobody: the state of connections that ended without closing their
-- journal, and the lines that every open journalled transaction saw committed when it began.
-- Both are chosen by a plain read, without locks (a line another transaction is still writing is not
-- committed, hence not chosen), then deleted by their keys: the purge never waits on a transaction that
-- is still open. A transaction whose view is not written yet keeps every line.
CREATE PROCEDURE journal_purger()
    MODIFIES SQL DATA
BEGIN
    DECLARE v_cles LONGTEXT;
    SELECT JSON_ARRAYAGG(CONNEXION_ID) INTO v_cles
    FROM JOURNAL_TRANSACTIONS
    WHERE CONNEXION_ID NOT IN (SELECT ID FROM information_schema.PROCESSLIST);
    DELETE T
    FROM JSON_TABLE(COALESCE(v_cles, '[]'), '$[*]' COLUMNS (ID BIGINT UNSIGNED PATH '$')) AS P
    STRAIGHT_JOIN JOURNAL_TRANSACTIONS T ON T.CONNEXION_ID = P.ID;
    par_lots: LOOP
        SELECT JSON_ARRAYAGG(JOURNAL_LIGNE_ID) INTO v_cles
        FROM (SELECT L.JOURNAL_LIGNE_ID
              FROM JOURNAL_LIGNES L
              WHERE L.JOURNAL_LIGNE_ID <= (SELECT COALESCE(MIN(COALESCE(DERNIERE_LIGNE, 0)), ~0)
                                           FROM JOURNAL_TRANSACTIONS)
                AND NOT EXISTS (SELECT 1
                                FROM JOURNAL_TRANSACTIONS T
                                WHERE L.JOURNAL_LIGNE_ID >
                                      journal_derniere_vue(T.LIGNES_VUES, L.CONNEXION_ID))
              LIMIT 1000) A_PURGER;
        IF v_cles IS NULL THEN
            LEAVE par_lots;
        END IF;
        DELETE L
        FROM JSON_TABLE(v_cles, '$[*]' COLUMNS (ID BIGINT PATH '$')) AS P
        STRAIGHT_JOIN JOURNAL_LIGNES L ON L.JOURNAL_LIGNE_ID = P.ID;
        IF ROW_COUNT() = 0 THEN
            LEAVE par_lots;
        END IF;
    END LOOP;
END //

-- Before a journalled transaction starts (outside any transaction): what is committed at this moment
-- never counts against it. The transaction is registered before its view is taken, so that a purge
-- running in between keeps every line for it.
CREATE PROCEDURE new_transaction()
    MODIFIES SQL DATA
BEGIN
    DECLARE v_derniere BIGINT;
    DECLARE v_vues LONGTEXT;
    CALL journal_tracer('new_transaction');
    REPLACE INTO JOURNAL_TRANSACTIONS (CONNEXION_ID, DERNIERE_LIGNE, LIGNES_VUES, OUVERTURE)
    VALUES (CONNECTION_ID(), NULL, NULL, NOW(6));
    SELECT MAX(DERNIERE), JSON_OBJECTAGG(CONNEXION_ID, DERNIERE) INTO v_derniere, v_vues
    FROM (SELECT CONNEXION_ID, MAX(JOURNAL_LIGNE_ID) AS DERNIERE
          FROM JOURNAL_LIGNES
          GROUP BY CONNEXION_ID) D;
    UPDATE JOURNAL_TRANSACTIONS
    SET DERNIERE_LIGNE = COALESCE(v_derniere, 0), LIGNES_VUES = COALESCE(v_vues, '{}')
    WHERE CONNEXION_ID = CONNECTION_ID();
END //

-- Inside the transaction, under the lock, before the test: the transaction writes nothing more, and its
-- lines are already where test_concurrence() looks for them.
CREATE PROCEDURE fin_transaction()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('fin_transaction');
END //

-- The number of rows this transaction changed that another connection changed and committed since this
-- transaction began; 0 without an open journalled transaction.
-- The other connections' lines are read with a locking read, which sees what was committed after this
-- transaction's snapshot; SKIP LOCKED passes over lines that are not committed yet (they are no
-- committed change, and none can be on a row this transaction holds) instead of waiting for them.
CREATE FUNCTION test_concurrence() RETURNS INT
    MODIFIES SQL DATA
BEGIN
    DECLARE v_force INT;
    DECLARE v_vues LONGTEXT;
    DECLARE v_conflits INT;
    CALL journal_tracer('test_concurrence');
    SELECT FORCER_CONCURRENCE INTO v_force FROM JOURNAL_ESSAIS LIMIT 1;
    IF v_force IS NOT NULL THEN
        RETURN v_force;
    END IF;
    SELECT MAX(LIGNES_VUES) INTO v_vues FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
    IF v_vues IS NULL THEN
        RETURN 0;
    END IF;
    SELECT COUNT(DISTINCT P.TABLE_NOM, P.CLE) INTO v_conflits
    FROM JOURNAL_LIGNES P
    JOIN JOURNAL_LIGNES V ON V.TABLE_NOM = P.TABLE_NOM AND V.CLE = P.CLE
    WHERE P.CONNEXION_ID = CONNECTION_ID()
      AND P.JOURNAL_LIGNE_ID > journal_derniere_vue(v_vues, CONNECTION_ID())
      AND V.CONNEXION_ID <> CONNECTION_ID()
      AND V.JOURNAL_LIGNE_ID > journal_derniere_vue(v_vues, V.CONNEXION_ID)
    LOCK IN SHARE MODE SKIP LOCKED;
    RETURN v_conflits;
END //

-- After the commit, still under the lock: the transaction's lines are committed with its changes; its
-- state goes, and so does what nobody needs any more.
CREATE PROCEDURE RAZ_transaction()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('RAZ_transaction');
    DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
    CALL journal_purger();
END //

-- After a rollback (also with no open transaction): the transaction's lines went with it.
CREATE PROCEDURE rollback_transaction()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('rollback_transaction');
    DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
END //

-- At the end of a run: nothing of this connection's journal state is left behind. Its committed lines
-- stay for the transactions of others that began before them.
CREATE PROCEDURE vide_journal()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('vide_journal');
    DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
    CALL journal_purger();
END //

-- A new identifier, unique across every session and never handed out twice.
CREATE FUNCTION GEN_ID() RETURNS INT
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('GEN_ID');
    INSERT INTO gen_identifiant (ID) VALUES (NULL);
    RETURN LAST_INSERT_ID();
END //

DELIMITER ;
