-- Server routines of the yearly database: the journal of concurrent changes and the identifier source.
-- Loaded by db/install with the command-line client (DELIMITER is a client command).
--
-- The journal (see db/README.md, "The journal"):
--   JOURNAL_TRANSACTIONS  one row per connection whose journalled transaction is open: the sequence
--                         number taken by new_transaction (DEBUT) and its state ('O' open, 'F' closing);
--   JOURNAL_EN_COURS      rows changed by an open journalled transaction, noted by the triggers;
--   JOURNAL_VALIDES       rows changed by committed work, each with the sequence number of its
--                         publication;
--   JOURNAL_SEQUENCE      the one counter that orders beginnings and publications.
-- Every journal table is non-transactional (Aria): a session inside a repeatable-read transaction
-- reads them at their latest state, and a rollback does not undo what the triggers noted, which is why
-- rollback_transaction drops the pending rows itself.
--
-- Test hooks, both off after installation and never written by the application:
--   JOURNAL_ESSAIS.FORCER_CONCURRENCE  when not NULL, test_concurrence() answers this value;
--   JOURNAL_ESSAIS.TRACER_APPELS       'O' records every routine call in JOURNAL_APPELS.

CREATE TABLE JOURNAL_SEQUENCE (
    VALEUR BIGINT NOT NULL
) ENGINE=Aria;
INSERT INTO JOURNAL_SEQUENCE (VALEUR) VALUES (0);

CREATE TABLE JOURNAL_TRANSACTIONS (
    CONNEXION_ID BIGINT UNSIGNED NOT NULL,
    DEBUT BIGINT NOT NULL,
    ETAT CHAR(1) NOT NULL,
    OUVERTURE DATETIME(6) NOT NULL,
    PRIMARY KEY (CONNEXION_ID)
) ENGINE=Aria;

CREATE TABLE JOURNAL_EN_COURS (
    CONNEXION_ID BIGINT UNSIGNED NOT NULL,
    TABLE_NOM VARCHAR(64) NOT NULL,
    CLE VARCHAR(200) NOT NULL,
    PRIMARY KEY (CONNEXION_ID, TABLE_NOM, CLE)
) ENGINE=Aria;

CREATE TABLE JOURNAL_VALIDES (
    JOURNAL_VALIDE_ID BIGINT NOT NULL AUTO_INCREMENT,
    SEQUENCE BIGINT NOT NULL,
    CONNEXION_ID BIGINT UNSIGNED NOT NULL,
    TABLE_NOM VARCHAR(64) NOT NULL,
    CLE VARCHAR(200) NOT NULL,
    PRIMARY KEY (JOURNAL_VALIDE_ID),
    KEY IX_JOURNAL_VALIDES_LIGNE (TABLE_NOM, CLE, SEQUENCE),
    KEY IX_JOURNAL_VALIDES_SEQUENCE (SEQUENCE)
) ENGINE=Aria;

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

-- The next number of the journal's sequence. LAST_INSERT_ID(expr) makes the increment and the read one
-- atomic step, whatever other sessions do at the same moment.
CREATE FUNCTION journal_sequence_suivante() RETURNS BIGINT
    MODIFIES SQL DATA
BEGIN
    UPDATE JOURNAL_SEQUENCE SET VALEUR = LAST_INSERT_ID(VALEUR + 1);
    RETURN LAST_INSERT_ID();
END //

CREATE PROCEDURE journal_tracer(IN p_routine VARCHAR(32))
    MODIFIES SQL DATA
BEGIN
    IF (SELECT TRACER_APPELS FROM JOURNAL_ESSAIS LIMIT 1) = 'O' THEN
        INSERT INTO JOURNAL_APPELS (CONNEXION_ID, ROUTINE, MOMENT)
        VALUES (CONNECTION_ID(), p_routine, NOW(6));
    END IF;
END //

-- Called by the triggers for every row changed. Inside a journalled transaction the row waits in
-- JOURNAL_EN_COURS until the transaction commits (RAZ_transaction) or rolls back; any other write
-- (autocommitted statements, sibling applications that do not journal) counts as committed at once.
CREATE PROCEDURE journal_noter(IN p_table VARCHAR(64), IN p_cle VARCHAR(200))
    MODIFIES SQL DATA
BEGIN
    IF EXISTS (SELECT 1 FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID()) THEN
        INSERT IGNORE INTO JOURNAL_EN_COURS (CONNEXION_ID, TABLE_NOM, CLE)
        VALUES (CONNECTION_ID(), p_table, p_cle);
    ELSE
        INSERT INTO JOURNAL_VALIDES (SEQUENCE, CONNEXION_ID, TABLE_NOM, CLE)
        VALUES (journal_sequence_suivante(), CONNECTION_ID(), p_table, p_cle);
    END IF;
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

-- Forgets what the journal keeps for nobody: the state of connections that ended without closing
-- their journal, and the published changes older than every open transaction.
CREATE PROCEDURE journal_purger()
    MODIFIES SQL DATA
BEGIN
    DELETE FROM JOURNAL_TRANSACTIONS
    WHERE CONNEXION_ID NOT IN (SELECT ID FROM information_schema.PROCESSLIST);
    DELETE FROM JOURNAL_EN_COURS
    WHERE CONNEXION_ID NOT IN (SELECT CONNEXION_ID FROM JOURNAL_TRANSACTIONS);
    DELETE FROM JOURNAL_VALIDES
    WHERE SEQUENCE < COALESCE((SELECT MIN(DEBUT) FROM JOURNAL_TRANSACTIONS),
                              (SELECT VALEUR + 1 FROM JOURNAL_SEQUENCE));
END //

-- Before a journalled transaction starts: its beginning takes the next sequence number, so that only
-- changes published after it count against it.
CREATE PROCEDURE new_transaction()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('new_transaction');
    DELETE FROM JOURNAL_EN_COURS WHERE CONNEXION_ID = CONNECTION_ID();
    REPLACE INTO JOURNAL_TRANSACTIONS (CONNEXION_ID, DEBUT, ETAT, OUVERTURE)
    VALUES (CONNECTION_ID(), journal_sequence_suivante(), 'O', NOW(6));
END //

-- Inside the transaction, under the lock, before the test: the transaction writes nothing more.
CREATE PROCEDURE fin_transaction()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('fin_transaction');
    UPDATE JOURNAL_TRANSACTIONS SET ETAT = 'F' WHERE CONNEXION_ID = CONNECTION_ID();
END //

-- The number of rows this transaction changed that another connection changed and published since
-- this transaction began; 0 without an open journalled transaction.
CREATE FUNCTION test_concurrence() RETURNS INT
    MODIFIES SQL DATA
BEGIN
    DECLARE v_force INT;
    DECLARE v_debut BIGINT;
    CALL journal_tracer('test_concurrence');
    SELECT FORCER_CONCURRENCE INTO v_force FROM JOURNAL_ESSAIS LIMIT 1;
    IF v_force IS NOT NULL THEN
        RETURN v_force;
    END IF;
    SELECT MAX(DEBUT) INTO v_debut FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
    IF v_debut IS NULL THEN
        RETURN 0;
    END IF;
    RETURN (SELECT COUNT(DISTINCT P.TABLE_NOM, P.CLE)
            FROM JOURNAL_EN_COURS P
            JOIN JOURNAL_VALIDES V ON V.TABLE_NOM = P.TABLE_NOM AND V.CLE = P.CLE
            WHERE P.CONNEXION_ID = CONNECTION_ID()
              AND V.CONNEXION_ID <> CONNECTION_ID()
              AND V.SEQUENCE > v_debut);
END //

-- After the commit, still under the lock: what the transaction changed becomes committed work under
-- one new sequence number. Without a journalled transaction (the application calls it at every start
-- when it does not journal) it only clears the connection's state.
CREATE PROCEDURE RAZ_transaction()
    MODIFIES SQL DATA
BEGIN
    DECLARE v_sequence BIGINT;
    CALL journal_tracer('RAZ_transaction');
    IF EXISTS (SELECT 1 FROM JOURNAL_EN_COURS WHERE CONNEXION_ID = CONNECTION_ID()) THEN
        SET v_sequence = journal_sequence_suivante();
        INSERT INTO JOURNAL_VALIDES (SEQUENCE, CONNEXION_ID, TABLE_NOM, CLE)
        SELECT v_sequence, CONNEXION_ID, TABLE_NOM, CLE FROM JOURNAL_EN_COURS
        WHERE CONNEXION_ID = CONNECTION_ID();
        DELETE FROM JOURNAL_EN_COURS WHERE CONNEXION_ID = CONNECTION_ID();
    END IF;
    DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
    CALL journal_purger();
END //

-- Drops what the connection's journalled transaction noted, and its state.
CREATE PROCEDURE journal_oublier()
    MODIFIES SQL DATA
BEGIN
    DELETE FROM JOURNAL_EN_COURS WHERE CONNEXION_ID = CONNECTION_ID();
    DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
END //

-- After a rollback (also with no open transaction): what the transaction noted never happened.
CREATE PROCEDURE rollback_transaction()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('rollback_transaction');
    CALL journal_oublier();
END //

-- At the end of a run: nothing of this connection's journal state is left behind. What it published
-- stays for the transactions of others that are still open.
CREATE PROCEDURE vide_journal()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('vide_journal');
    CALL journal_oublier();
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
