-- Server routines of the yearly database: the journal of concurrent changes and the identifier source.
-- Loaded by db/install with the command-line client (DELIMITER is a client command).
--
-- The journal (see db/README.md, "The journal"):
--   JOURNAL_RANGEES       one line per row of a journalled table that was changed (table, row key): the
--                         connection that changed it last and the number of that change, and the change
--                         it replaced (AVANT_*). Written by the triggers inside the writer's own
--                         transaction, through the row's primary key: the writer already holds the row
--                         itself, so it never waits for anybody there but a purge, which never waits.
--   JOURNAL_TRANSACTIONS  one row per connection whose journalled transaction is open, with what was
--                         committed when it began: for each connection, the number of its last change
--                         then committed (VUS, a JSON object keyed by connection), and the highest of
--                         them (DERNIER_VU); the screen's reading it was checked against (LECTURE_ID).
--   JOURNAL_LECTURES      one row per reading of a screen still open: what was committed when the screen
--                         read what it shows (VUS and DERNIER_VU, as for a transaction). A save checked
--                         against it counts as conflicts the changes committed since that reading.
-- Both are InnoDB. Change numbers come from UUID_SHORT() without the server's identifier: they grow with
-- every call on the server, and from one start of the server to the next.
-- Every read of the journal that decides something is a consistent read (a SELECT of a procedure, or of
-- test_concurrence() called by SELECT): it neither waits for a lock nor passes over a locked line. A
-- read inside a trigger would lock what it reads, so the triggers read nothing.
--
-- Test hooks, both off after installation and never written by the application:
--   JOURNAL_ESSAIS.FORCER_CONCURRENCE  when not NULL, test_concurrence() answers this value;
--   JOURNAL_ESSAIS.TRACER_APPELS       'O' records every routine call in JOURNAL_APPELS.
-- They are non-transactional (Aria), so that the calls of a transaction that rolls back stay logged;
-- no trigger uses them.

CREATE TABLE JOURNAL_RANGEES (
    TABLE_NOM VARCHAR(64) NOT NULL,
    CLE VARCHAR(200) NOT NULL,
    CONNEXION_ID BIGINT UNSIGNED NOT NULL,
    NUMERO BIGINT UNSIGNED NOT NULL,
    AVANT_CONNEXION_ID BIGINT UNSIGNED NULL,
    AVANT_NUMERO BIGINT UNSIGNED NULL,
    PRIMARY KEY (TABLE_NOM, CLE),
    KEY IX_JOURNAL_RANGEES_CONNEXION (CONNEXION_ID, NUMERO),
    KEY IX_JOURNAL_RANGEES_NUMERO (NUMERO)
) ENGINE=InnoDB;

CREATE TABLE JOURNAL_TRANSACTIONS (
    CONNEXION_ID BIGINT UNSIGNED NOT NULL,
    DEBUT BIGINT UNSIGNED NOT NULL,
    DERNIER_VU BIGINT UNSIGNED NULL,
    VUS LONGTEXT NULL,
    OUVERTURE DATETIME(6) NOT NULL,
    LECTURE_ID BIGINT UNSIGNED NULL,
    PRIMARY KEY (CONNEXION_ID)
) ENGINE=InnoDB;

CREATE TABLE JOURNAL_LECTURES (
    LECTURE_ID BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,
    CONNEXION_ID BIGINT UNSIGNED NOT NULL,
    DERNIER_VU BIGINT UNSIGNED NULL,
    VUS LONGTEXT NULL,
    OUVERTURE DATETIME(6) NOT NULL,
    PRIMARY KEY (LECTURE_ID),
    KEY IX_JOURNAL_LECTURES_CONNEXION (CONNEXION_ID)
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

-- The number of a change: above every number handed out before on this server, also before its last
-- start (UUID_SHORT() counts from the start time; the server's identifier in its top byte is left out).
CREATE FUNCTION journal_numero() RETURNS BIGINT UNSIGNED
    NOT DETERMINISTIC NO SQL
BEGIN
    RETURN UUID_SHORT() & 0x00FFFFFFFFFFFFFF;
END //

-- The user lock that each connection with a journalled transaction holds until it ends: a registration
-- whose lock is free belongs to a connection that is gone. User locks are seen by every account, which
-- the list of processes is not.
CREATE FUNCTION journal_presence(p_connexion BIGINT UNSIGNED) RETURNS VARCHAR(64)
    DETERMINISTIC NO SQL
BEGIN
    RETURN CONCAT('kelm_journal_connexion_', p_connexion);
END //

-- Takes the connection's presence lock once: held until the connection ends.
CREATE PROCEDURE journal_etre_present()
    NO SQL
BEGIN
    IF NOT (IS_USED_LOCK(journal_presence(CONNECTION_ID())) <=> CONNECTION_ID()) THEN
        DO GET_LOCK(journal_presence(CONNECTION_ID()), 0);
    END IF;
END //

-- What is committed now: for each connection, the number of its last change committed (a consistent
-- read), and the highest of them.
CREATE PROCEDURE journal_vus(OUT p_dernier BIGINT UNSIGNED, OUT p_vus LONGTEXT)
    READS SQL DATA
BEGIN
    SELECT COALESCE(MAX(DERNIER), 0), COALESCE(JSON_OBJECTAGG(CONNEXION_ID, DERNIER), '{}')
    INTO p_dernier, p_vus
    FROM (SELECT CONNEXION_ID, MAX(NUMERO) AS DERNIER
          FROM JOURNAL_RANGEES
          GROUP BY CONNEXION_ID) D;
END //

-- Called by the triggers for every row changed, whoever writes it and however: inside a journalled
-- transaction, in an autocommitted statement, or from a sibling application that does not journal.
-- The row's line takes this change; the change it replaces is kept, unless it is one of this same
-- journalled transaction (its first change of the row already kept the one before it): the changes of
-- the connection's journalled transaction are numbered above @kelm_journal_debut, which new_transaction
-- sets (a session variable: reading the registration here would lock it). The line is written through
-- its primary key: the writer holds the row it changed, so no other writer holds the line, and the
-- update reads the last committed change whatever the writer's snapshot.
CREATE PROCEDURE journal_noter(IN p_table VARCHAR(64), IN p_cle VARCHAR(200))
    MODIFIES SQL DATA
BEGIN
    INSERT INTO JOURNAL_RANGEES (TABLE_NOM, CLE, CONNEXION_ID, NUMERO)
    VALUES (p_table, p_cle, CONNECTION_ID(), journal_numero())
    ON DUPLICATE KEY UPDATE
        AVANT_CONNEXION_ID = IF(CONNEXION_ID = CONNECTION_ID() AND NUMERO > @kelm_journal_debut,
                                AVANT_CONNEXION_ID, CONNEXION_ID),
        AVANT_NUMERO = IF(CONNEXION_ID = CONNECTION_ID() AND NUMERO > @kelm_journal_debut, AVANT_NUMERO,
                          NUMERO),
        CONNEXION_ID = VALUES(CONNEXION_ID),
        NUMERO = VALUES(NUMERO);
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

-- Forgets what the journal keeps for nobody: the registrations of connections that are gone, and the
-- lines whose last change every open journalled transaction saw committed when it began (a transaction
-- whose view is not written yet keeps every line).
-- What to forget is chosen by a consistent read; each line is then locked through its primary key with
-- SKIP LOCKED, still holding the change chosen, and deleted through its primary key: the purge locks
-- nothing else and never waits, so no transaction can wait for it longer than a few statements. It runs
-- in short transactions of its own, at read committed (no gap locks), and never inside the caller's.
CREATE PROCEDURE journal_purger()
    MODIFIES SQL DATA
corps: BEGIN
    DECLARE v_fin BOOLEAN DEFAULT FALSE;
    DECLARE v_lues INT;
    DECLARE v_supprimees INT;
    DECLARE v_verrouillee INT;
    DECLARE v_connexion BIGINT UNSIGNED;
    DECLARE v_numero BIGINT UNSIGNED;
    DECLARE v_table VARCHAR(64);
    DECLARE v_cle VARCHAR(200);
    DECLARE c_absentes CURSOR FOR
        SELECT CONNEXION_ID
        FROM JOURNAL_TRANSACTIONS
        WHERE NOT (IS_USED_LOCK(journal_presence(CONNEXION_ID)) <=> CONNEXION_ID);
    DECLARE c_lectures_absentes CURSOR FOR
        SELECT LECTURE_ID
        FROM JOURNAL_LECTURES
        WHERE NOT (IS_USED_LOCK(journal_presence(CONNEXION_ID)) <=> CONNEXION_ID);
    -- A line is kept while a transaction or a reading has not seen its last change committed.
    DECLARE c_oubliees CURSOR FOR
        SELECT R.TABLE_NOM, R.CLE, R.CONNEXION_ID, R.NUMERO
        FROM JOURNAL_RANGEES R
        WHERE R.NUMERO <= (SELECT COALESCE(MIN(V.DERNIER_VU), ~0)
                           FROM (SELECT COALESCE(DERNIER_VU, 0) AS DERNIER_VU FROM JOURNAL_TRANSACTIONS
                                 UNION ALL
                                 SELECT COALESCE(DERNIER_VU, 0) FROM JOURNAL_LECTURES) V)
          AND NOT EXISTS (SELECT 1
                          FROM JOURNAL_TRANSACTIONS T
                          WHERE R.NUMERO > COALESCE(JSON_VALUE(T.VUS, CONCAT('$."', R.CONNEXION_ID, '"')), 0))
          AND NOT EXISTS (SELECT 1
                          FROM JOURNAL_LECTURES L
                          WHERE R.NUMERO > COALESCE(JSON_VALUE(L.VUS, CONCAT('$."', R.CONNEXION_ID, '"')), 0))
        LIMIT 500;
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_fin = TRUE;
    IF @@in_transaction THEN
        LEAVE corps;
    END IF;

    IF EXISTS (SELECT 1
               FROM JOURNAL_TRANSACTIONS
               WHERE NOT (IS_USED_LOCK(journal_presence(CONNEXION_ID)) <=> CONNEXION_ID)) THEN
        SET TRANSACTION ISOLATION LEVEL READ COMMITTED;
        START TRANSACTION;
        OPEN c_absentes;
        absentes: LOOP
            FETCH c_absentes INTO v_connexion;
            IF v_fin THEN
                LEAVE absentes;
            END IF;
            SELECT COUNT(*) INTO v_verrouillee
            FROM JOURNAL_TRANSACTIONS
            WHERE CONNEXION_ID = v_connexion
            FOR UPDATE SKIP LOCKED;
            IF v_verrouillee > 0 THEN
                DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = v_connexion;
            END IF;
        END LOOP;
        CLOSE c_absentes;
        COMMIT;
    END IF;

    IF EXISTS (SELECT 1
               FROM JOURNAL_LECTURES
               WHERE NOT (IS_USED_LOCK(journal_presence(CONNEXION_ID)) <=> CONNEXION_ID)) THEN
        SET v_fin = FALSE;
        SET TRANSACTION ISOLATION LEVEL READ COMMITTED;
        START TRANSACTION;
        OPEN c_lectures_absentes;
        lectures_absentes: LOOP
            FETCH c_lectures_absentes INTO v_numero;
            IF v_fin THEN
                LEAVE lectures_absentes;
            END IF;
            SELECT COUNT(*) INTO v_verrouillee
            FROM JOURNAL_LECTURES
            WHERE LECTURE_ID = v_numero
            FOR UPDATE SKIP LOCKED;
            IF v_verrouillee > 0 THEN
                DELETE FROM JOURNAL_LECTURES WHERE LECTURE_ID = v_numero;
            END IF;
        END LOOP;
        CLOSE c_lectures_absentes;
        COMMIT;
    END IF;

    -- By batches, each its own transaction: a line deleted is held only until its batch commits.
    par_lots: LOOP
        SET v_fin = FALSE, v_lues = 0, v_supprimees = 0;
        SET TRANSACTION ISOLATION LEVEL READ COMMITTED;
        START TRANSACTION;
        OPEN c_oubliees;
        lignes: LOOP
            FETCH c_oubliees INTO v_table, v_cle, v_connexion, v_numero;
            IF v_fin THEN
                LEAVE lignes;
            END IF;
            SET v_lues = v_lues + 1;
            SELECT COUNT(*) INTO v_verrouillee
            FROM JOURNAL_RANGEES
            WHERE TABLE_NOM = v_table AND CLE = v_cle AND CONNEXION_ID = v_connexion AND NUMERO = v_numero
            FOR UPDATE SKIP LOCKED;
            IF v_verrouillee > 0 THEN
                DELETE FROM JOURNAL_RANGEES WHERE TABLE_NOM = v_table AND CLE = v_cle;
                SET v_supprimees = v_supprimees + 1;
            END IF;
        END LOOP;
        CLOSE c_oubliees;
        COMMIT;
        -- A full batch may leave more to forget; lines that were all passed over wait for a later purge.
        IF v_lues < 500 OR v_supprimees = 0 THEN
            LEAVE par_lots;
        END IF;
    END LOOP;
END //

-- Before a journalled transaction starts (outside any transaction): what is committed at this moment
-- never counts against it. The transaction is registered before its view is taken, so that a purge
-- running in between keeps every line for it; its changes are numbered above its start (DEBUT).
CREATE PROCEDURE new_transaction()
    MODIFIES SQL DATA
BEGIN
    DECLARE v_dernier BIGINT UNSIGNED;
    DECLARE v_vus LONGTEXT;
    CALL journal_tracer('new_transaction');
    CALL journal_etre_present();
    SET @kelm_journal_debut = journal_numero();
    REPLACE INTO JOURNAL_TRANSACTIONS (CONNEXION_ID, DEBUT, DERNIER_VU, VUS, OUVERTURE, LECTURE_ID)
    VALUES (CONNECTION_ID(), @kelm_journal_debut, NULL, NULL, NOW(6), NULL);
    CALL journal_vus(v_dernier, v_vus);
    UPDATE JOURNAL_TRANSACTIONS
    SET DERNIER_VU = v_dernier, VUS = v_vus
    WHERE CONNEXION_ID = CONNECTION_ID();
END //

-- When a screen reads what it shows (outside any transaction): a save checked against this reading
-- counts every change committed after it. Registered before its view is taken, as a transaction is; its
-- number is left in @kelm_lecture.
CREATE PROCEDURE nouvelle_lecture()
    MODIFIES SQL DATA
BEGIN
    DECLARE v_dernier BIGINT UNSIGNED;
    DECLARE v_vus LONGTEXT;
    CALL journal_tracer('nouvelle_lecture');
    CALL journal_etre_present();
    INSERT INTO JOURNAL_LECTURES (CONNEXION_ID, DERNIER_VU, VUS, OUVERTURE)
    VALUES (CONNECTION_ID(), NULL, NULL, NOW(6));
    SET @kelm_lecture = LAST_INSERT_ID();
    CALL journal_vus(v_dernier, v_vus);
    UPDATE JOURNAL_LECTURES SET DERNIER_VU = v_dernier, VUS = v_vus WHERE LECTURE_ID = @kelm_lecture;
END //

-- The screen that read is closed: its reading keeps nothing any more.
CREATE PROCEDURE fin_lecture(IN p_lecture BIGINT UNSIGNED)
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('fin_lecture');
    DELETE FROM JOURNAL_LECTURES WHERE LECTURE_ID = p_lecture AND CONNEXION_ID = CONNECTION_ID();
END //

-- After new_transaction, before START TRANSACTION: the transaction saves what a screen read, and is
-- checked against that reading's view instead of its own. @kelm_lecture_liee is 1 when the reading is
-- this connection's (a reading of a connection that was lost is gone with it, and nothing can be checked
-- against it), 0 otherwise.
CREATE PROCEDURE journal_depuis_lecture(IN p_lecture BIGINT UNSIGNED)
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('journal_depuis_lecture');
    UPDATE JOURNAL_TRANSACTIONS
    SET LECTURE_ID = p_lecture
    WHERE CONNEXION_ID = CONNECTION_ID()
      AND EXISTS (SELECT 1 FROM JOURNAL_LECTURES
                  WHERE LECTURE_ID = p_lecture AND CONNEXION_ID = CONNECTION_ID() AND VUS IS NOT NULL);
    SET @kelm_lecture_liee = ROW_COUNT();
END //

-- Inside the transaction: the rows a screen showed, as if the transaction changed them, so that the test
-- counts another connection's change or deletion of any of them since the reading, whether the save
-- writes the row or not. The keys are written as the triggers write them, one a line.
CREATE PROCEDURE journal_noter_lues(IN p_table VARCHAR(64), IN p_cles LONGTEXT)
    MODIFIES SQL DATA
BEGIN
    DECLARE v_reste LONGTEXT DEFAULT p_cles;
    DECLARE v_fin INT;
    WHILE v_reste IS NOT NULL AND v_reste <> '' DO
        SET v_fin = LOCATE(CHAR(10), v_reste);
        IF v_fin = 0 THEN
            CALL journal_noter(p_table, v_reste);
            SET v_reste = NULL;
        ELSE
            CALL journal_noter(p_table, LEFT(v_reste, v_fin - 1));
            SET v_reste = SUBSTRING(v_reste, v_fin + 1);
        END IF;
    END WHILE;
END //

-- Inside the transaction, under the lock, before the test: the transaction writes nothing more, and its
-- lines are already where test_concurrence() looks for them.
CREATE PROCEDURE fin_transaction()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('fin_transaction');
END //

-- The number of rows this transaction changed whose change before its own was made by another
-- connection and committed after this transaction began; 0 without an open journalled transaction.
-- Called by SELECT, it reads consistently: the transaction's own lines, which hold the change they
-- replaced as it was committed when the transaction wrote the row.
CREATE FUNCTION test_concurrence() RETURNS INT
    MODIFIES SQL DATA
BEGIN
    DECLARE v_force INT;
    DECLARE v_debut BIGINT UNSIGNED;
    DECLARE v_vus LONGTEXT;
    DECLARE v_conflits INT;
    CALL journal_tracer('test_concurrence');
    SELECT FORCER_CONCURRENCE INTO v_force FROM JOURNAL_ESSAIS LIMIT 1;
    IF v_force IS NOT NULL THEN
        RETURN v_force;
    END IF;
    -- A save checked against a reading takes the reading's view (a reading gone meanwhile sees nothing
    -- committed: every change of another connection counts).
    SELECT MAX(T.DEBUT), MAX(IF(T.LECTURE_ID IS NULL, T.VUS, COALESCE(L.VUS, '{}'))) INTO v_debut, v_vus
    FROM JOURNAL_TRANSACTIONS T
    LEFT JOIN JOURNAL_LECTURES L ON L.LECTURE_ID = T.LECTURE_ID
    WHERE T.CONNEXION_ID = CONNECTION_ID();
    IF v_vus IS NULL THEN
        RETURN 0;
    END IF;
    SELECT COUNT(*) INTO v_conflits
    FROM JOURNAL_RANGEES
    WHERE CONNEXION_ID = CONNECTION_ID()
      AND NUMERO > v_debut
      AND AVANT_CONNEXION_ID <> CONNECTION_ID()
      AND AVANT_NUMERO > COALESCE(JSON_VALUE(v_vus, CONCAT('$."', AVANT_CONNEXION_ID, '"')), 0);
    RETURN v_conflits;
END //

-- After the commit, still under the lock: the transaction's lines are committed with its changes; its
-- registration goes, and so does what nobody needs any more. The reading it saved now stands where the
-- transaction began: no row it showed was changed by another connection in between (else the commit was
-- refused), and from its start on, a change of another to those rows commits after it.
CREATE PROCEDURE RAZ_transaction()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('RAZ_transaction');
    UPDATE JOURNAL_LECTURES L
    JOIN JOURNAL_TRANSACTIONS T ON T.LECTURE_ID = L.LECTURE_ID AND T.CONNEXION_ID = L.CONNEXION_ID
    SET L.DERNIER_VU = T.DERNIER_VU, L.VUS = T.VUS
    WHERE T.CONNEXION_ID = CONNECTION_ID() AND T.VUS IS NOT NULL;
    DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
    -- valider_transaction() purges once it has released the lock.
    IF @kelm_purge_apres_verrou IS NULL THEN
        CALL journal_purger();
    END IF;
END //

-- The journalled commit in one round trip, so that "kelm_journal" is held for no client's round trips:
-- the lock (5 s), fin_transaction, the test, COMMIT, RAZ_transaction, the lock released; on a conflict
-- ROLLBACK and rollback_transaction instead of the commit and the reset. The purge that RAZ_transaction
-- ends with runs after the release: it never waits and needs no lock, but it is most of the reset's
-- time, which every run's commit would wait for. The test is called by SELECT
-- inside the still-open transaction: a consistent read, as from the client. One row tells the outcome:
-- VERROU, GET_LOCK's answer (not 1: nothing was done, the transaction stays open for the caller's
-- rollback); CONFLITS, the test's answer (above 0: rolled back); RAZ, the error of RAZ_transaction after
-- the commit (the data are committed all the same), else NULL. Any other error goes to the caller with
-- the transaction as it was and the lock free.
CREATE PROCEDURE valider_transaction()
    MODIFIES SQL DATA
corps: BEGIN
    DECLARE v_verrou INT;
    DECLARE v_conflits INT;
    DECLARE v_raz TEXT DEFAULT NULL;
    DECLARE v_validee BOOLEAN DEFAULT FALSE;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        DO RELEASE_LOCK('kelm_journal');
        RESIGNAL;
    END;
    SET v_verrou = GET_LOCK('kelm_journal', 5);
    IF NOT (v_verrou <=> 1) THEN
        SELECT v_verrou AS VERROU, NULL AS CONFLITS, NULL AS RAZ;
        LEAVE corps;
    END IF;
    CALL fin_transaction();
    SELECT test_concurrence() INTO v_conflits;
    IF v_conflits > 0 THEN
        ROLLBACK;
        CALL rollback_transaction();
    ELSE
        COMMIT;
        SET v_validee = TRUE;
        BEGIN
            -- What a failed reset left open is its purge's own work: the data are already committed.
            DECLARE EXIT HANDLER FOR SQLEXCEPTION
            BEGIN
                GET DIAGNOSTICS CONDITION 1 v_raz = MESSAGE_TEXT;
                ROLLBACK;
            END;
            SET @kelm_purge_apres_verrou = 1;
            CALL RAZ_transaction();
        END;
        SET @kelm_purge_apres_verrou = NULL;
    END IF;
    DO RELEASE_LOCK('kelm_journal');
    IF v_validee AND v_raz IS NULL THEN
        BEGIN
            DECLARE EXIT HANDLER FOR SQLEXCEPTION
            BEGIN
                GET DIAGNOSTICS CONDITION 1 v_raz = MESSAGE_TEXT;
                ROLLBACK;
            END;
            CALL journal_purger();
        END;
    END IF;
    SELECT v_verrou AS VERROU, v_conflits AS CONFLITS, v_raz AS RAZ;
END //

-- After a rollback (also with no open transaction): the transaction's changes of the lines went with it.
CREATE PROCEDURE rollback_transaction()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('rollback_transaction');
    DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
END //

-- At the end of a run: nothing of this connection's journal state is left behind. Its committed changes
-- stay for the transactions of others that began before them.
CREATE PROCEDURE vide_journal()
    MODIFIES SQL DATA
BEGIN
    CALL journal_tracer('vide_journal');
    DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID();
    DELETE FROM JOURNAL_LECTURES WHERE CONNEXION_ID = CONNECTION_ID();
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
