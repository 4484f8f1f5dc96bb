-- Installation data of the yearly database as the administration module leaves it after the
-- initialisation and the switch to the year 2016. Every text is Latin-1 (the database's set).

INSERT INTO VERSIONS_BASE (VERSION, DATE_VERSION) VALUES
    ('16.0', '2016-01-04'),
    ('16.1', '2016-03-14'),
    ('16.2', '2016-09-05');

-- One row: the first row is the one read. EXERCICE beginning with 'A' and A_BASCULER 'N' mean the
-- year switch is done.
INSERT INTO CONSTANTES (EXPRESSION_EURO_ID, NOMENCLATURE_REFERENCE, CODE_METROPOLE, ANNEE_EXERCICE,
                        NB_DECIMALES, EXERCICE, A_BASCULER, SEPA, FORMAT_DATE)
VALUES ('EUR', 'O', 'M', 2016, 2, 'A2016', 'N', 'O', 'dd/mm/yyyy');

INSERT INTO MODULES (MODULE_ID, LIBELLE) VALUES
    (1, 'Administration'),
    (2, 'Comptabilité budgétaire'),
    (3, 'Comptabilité générale'),
    (4, 'Compte financier');

-- The menu lines of module 4 are the actions of the main window. TOUJOURS_ACCES 'O' keeps an action
-- visible whatever the profile gives (choice of establishment, display, windows, help, quit).
INSERT INTO LIGNES_MENUS (LIGNE_MENU_ID, NAME, MODULE_ID, TOUJOURS_ACCES) VALUES
    (401, 'ActionSelectionnerEtablissement', 4, 'O'),
    (402, 'ActionControles', 4, 'N'),
    (403, 'ActionResultat', 4, 'N'),
    (404, 'ActionSoldePreparation', 4, 'N'),
    (405, 'ActionSoldeValidation', 4, 'N'),
    (406, 'ActionBalValGen', 4, 'N'),
    (407, 'ActionDevcharges', 4, 'N'),
    (408, 'ActionDevProduits', 4, 'N'),
    (409, 'ActionExecBudget', 4, 'N'),
    (410, 'ActionBilan', 4, 'N'),
    (411, 'ActionBalValInactives', 4, 'N'),
    (412, 'ActionRapportChef', 4, 'N'),
    (413, 'ActionRapportComptable', 4, 'N'),
    (414, 'ActionTabImmobilisations', 4, 'N'),
    (415, 'ActionInvAppro', 4, 'N'),
    (416, 'ActionVarStocks', 4, 'N'),
    (417, 'ActionPvCaisse', 4, 'N'),
    (418, 'ActionCompteTresor', 4, 'N'),
    (419, 'ActionEtatConcordance', 4, 'N'),
    (420, 'ActionSoldeCompte', 4, 'N'),
    (421, 'ActionSoldeTitres', 4, 'N'),
    (422, 'ActionEtatConso', 4, 'N'),
    (423, 'ActionSignatures', 4, 'N'),
    (424, 'ActionEtatModif', 4, 'N'),
    (425, 'ActionDevChargesChap', 4, 'N'),
    (426, 'ActionDevProduitsChap', 4, 'N'),
    (427, 'ActionRemonteeAcademique', 4, 'N'),
    (428, 'ActionEditionComplete', 4, 'N'),
    (429, 'ActionBordereauGeneral', 4, 'N'),
    (430, 'ActionParamApplicationTAVO', 4, 'N'),
    (431, 'ActionParamEtablissement', 4, 'N'),
    (432, 'ActionAfficherBarreOutils', 4, 'O'),
    (433, 'ActionAfficherBarreEtat', 4, 'O'),
    (434, 'ActionOptions', 4, 'O'),
    (435, 'ActionAide', 4, 'O'),
    (436, 'ActionActualiserMenus', 4, 'O'),
    (437, 'ActionQuitter', 4, 'O'),
    (438, 'ActionCascade', 4, 'O'),
    (439, 'ActionMosaiqueHorizontale', 4, 'O'),
    (440, 'ActionMosaiqueVerticale', 4, 'O'),
    (441, 'ActionToutReduire', 4, 'O'),
    (442, 'ActionToutReorganiser', 4, 'O'),
    (443, 'ActionFeuilletLurvMandats', 4, 'N'),
    (444, 'ActionFeuilletLurvRevers', 4, 'N'),
    (445, 'ActionFeuilletLurvRecettes', 4, 'N'),
    (446, 'ActionFeuilletLurvReductionR', 4, 'N'),
    (447, 'ActionFeuilletTesmoOrdresPmt', 4, 'N'),
    (448, 'ActionConvertisseur', 4, 'O'),
    (449, 'ActionAidePDF', 4, 'O'),
    (450, 'ActionManuelPDF', 4, 'O'),
    (451, 'ActionTabProvision', 4, 'N'),
    (452, 'ActionEltAnalFin', 4, 'N'),
    (453, 'ActionTransfertBilanS', 4, 'N'),
    (454, 'ActionAPropos', 4, 'O');

-- A few lines of the sibling applications, so that a profile may give rights elsewhere only.
INSERT INTO LIGNES_MENUS (LIGNE_MENU_ID, NAME, MODULE_ID, TOUJOURS_ACCES) VALUES
    (201, 'ActionMandatement', 2, 'N'),
    (202, 'ActionTitres', 2, 'N'),
    (301, 'ActionSaisieEcritures', 3, 'N'),
    (302, 'ActionBalance', 3, 'N');

-- The documents of the year-end account. Each id follows its number (number + 1 up to "9", number + 2
-- from "9BIS" on), which is the id the hard-coded references of the application expect; see
-- db/README.md. BORDEREAU_GENERAL: listed on the general schedule; EDITION_GLOBALE: order in the
-- complete edition (0: not offered).
INSERT INTO PIECES_TAVO (PIECE_TAVO_ID, NUMERO, LIBELLE, NB_PJ_DEFAUT, BORDEREAU_GENERAL, EDITION_GLOBALE) VALUES
    (2, NULL, 'Bordereau général des pièces', 1, 1, 1),
    (3, '2', 'Balance des comptes de valeurs générales', 1, 1, 2),
    (4, '3', 'Développement des charges', 1, 1, 3),
    (5, '4', 'Développement des produits', 1, 1, 4),
    (6, '5', 'Exécution du budget et tableau de financement', 1, 1, 5),
    (7, '6', 'Compte de résultat', 1, 1, 6),
    (8, '7', 'Bilan', 1, 1, 7),
    (9, '8', 'Balance des comptes de valeurs inactives', 1, 1, 8),
    (10, '9', 'Rapport de l''ordonnateur', 1, 1, 9),
    (11, '9BIS', 'Rapport de l''agent comptable', 1, 1, 10),
    (12, '10', 'Tableau des immobilisations, amortissements et dépréciations', 1, 1, 11),
    (13, '11', 'Justification de l''inventaire des approvisionnements', 1, 1, 12),
    (14, '12', 'Variation des stocks et en cours', 1, 1, 13),
    (15, '13', 'Etat des provisions', 1, 1, 14),
    (16, '14', 'Eléments d''analyse financière', 1, 1, 15),
    (17, '15', 'Procès-verbal de caisse et de portefeuille', 1, 1, 16),
    (18, '16', 'Développement des comptes de dépôt de fonds', 1, 1, 17),
    (19, '17', 'Etat de concordance des budgets annexes', 1, 1, 18),
    (20, '18', 'Développement des soldes des comptes', 1, 1, 19),
    (21, '19', 'Développement des comptes de valeurs inactives', 1, 1, 20),
    (22, '20', 'Etat de consommation des logements', 1, 1, 21),
    (23, '21', 'Procès-verbal de remise de service', 1, 1, 22),
    (24, '22', 'Procès-verbal de remise de service - annexe', 1, 1, 23),
    (25, '23', 'Attestation de remise de service', 0, 1, 0),
    (26, '24', 'Feuillet des signatures', 1, 1, 24);

INSERT INTO EXPRESSIONS_EURO (EXPRESSION_EURO_ID, LIBELLE) VALUES
    ('EUR', 'euro'),
    ('TOM', 'franc CFP');

INSERT INTO NUMERAIRES (NUMERAIRE_ID, BILLET_PIECE, VALEUR_UNITAIRE, EXPRESSION) VALUES
    (1, 'B', 500, 'EUR'), (2, 'B', 200, 'EUR'), (3, 'B', 100, 'EUR'), (4, 'B', 50, 'EUR'),
    (5, 'B', 20, 'EUR'), (6, 'B', 10, 'EUR'), (7, 'B', 5, 'EUR'),
    (8, 'P', 2, 'EUR'), (9, 'P', 1, 'EUR'), (10, 'P', 0.50, 'EUR'), (11, 'P', 0.20, 'EUR'),
    (12, 'P', 0.10, 'EUR'), (13, 'P', 0.05, 'EUR'), (14, 'P', 0.02, 'EUR'), (15, 'P', 0.01, 'EUR'),
    (21, 'B', 10000, 'TOM'), (22, 'B', 5000, 'TOM'), (23, 'B', 1000, 'TOM'), (24, 'B', 500, 'TOM'),
    (25, 'P', 100, 'TOM'), (26, 'P', 50, 'TOM'), (27, 'P', 20, 'TOM'), (28, 'P', 10, 'TOM'),
    (29, 'P', 5, 'TOM'), (30, 'P', 2, 'TOM'), (31, 'P', 1, 'TOM');

INSERT INTO PARAMETRES (PAR_TYPE, PAR_CODE, PAR_VALEUR) VALUES
    ('CLASS_LIB', '1', 'Comptes de capitaux'),
    ('CLASS_LIB', '2', 'Comptes d''immobilisations'),
    ('CLASS_LIB', '3', 'Comptes de stocks et en-cours'),
    ('CLASS_LIB', '4', 'Comptes de tiers'),
    ('CLASS_LIB', '5', 'Comptes financiers'),
    ('CLASS_LIB', '6', 'Comptes de charges'),
    ('CLASS_LIB', '7', 'Comptes de produits'),
    ('CLASS_LIB', '8', 'Comptes spéciaux');

-- Labels of the authorisation codes that the reference plan attaches to its accounts.
INSERT INTO AUTORISATIONS (AUTORISATION_ID, LIBELLE) VALUES
    ('FDRC1', 'Fonds de roulement - ressources et emplois stables (crédit moins débit)'),
    ('FDRC2', 'Fonds de roulement - comptes à retrancher (crédit moins débit)'),
    ('FDRNB', 'Fonds de roulement - opérations non budgétaires'),
    ('FDRBR', 'Fonds de roulement - recettes budgétaires'),
    ('FDRBD', 'Fonds de roulement - dépenses budgétaires'),
    ('JFDR', 'Charges décaissables (jours de fonds de roulement)'),
    ('BFDR1', 'Besoin en fonds de roulement - actif circulant'),
    ('BFDR2', 'Besoin en fonds de roulement - passif circulant'),
    ('TMCP', 'Taux de marge des comptes de produits'),
    ('CAFD', 'Capacité d''autofinancement - charges calculées'),
    ('CAFR', 'Capacité d''autofinancement - produits calculés'),
    ('ZJUST', 'Compte toujours justifié par un développement'),
    ('SJUST', 'Compte justifié lorsque son solde n''est pas nul'),
    ('NTAVO', 'Compte exclu des développements du compte financier'),
    ('NRGRP', 'Subdivisions jamais regroupées'),
    ('SNDEB', 'Solde débiteur anormal'),
    ('SNCRD', 'Solde créditeur anormal'),
    ('CNDEB', 'Solde débiteur à contrôler'),
    ('CNCRD', 'Solde créditeur à contrôler'),
    ('SBLQ', 'Sens anormal bloquant'),
    ('VIRCO', 'Virements internes de fonds'),
    ('IMMOB', 'Immobilisations'),
    ('AMDPI', 'Amortissements et dépréciations des immobilisations'),
    ('IMMO2', 'Acquisitions d''immobilisations'),
    ('APPOR', 'Apports'),
    ('PAIMF', 'Participations et autres immobilisations financières'),
    ('SUBV', 'Subventions d''investissement'),
    ('ALCIM', 'Aliénations ou cessions immobilières'),
    ('DETFI', 'Dettes financières'),
    ('DEPCT', 'Dépôts et cautionnements'),
    ('STOCK', 'Stocks à justifier par un inventaire'),
    ('PRVRC', 'Provisions pour risques et charges'),
    ('PRVIM', 'Dépréciations des immobilisations'),
    ('PRVSE', 'Dépréciations des stocks et en-cours'),
    ('PRVDT', 'Dépréciations des comptes de tiers'),
    ('PRVVZ', 'Dépréciations des valeurs mobilières');

-- Roots of the chart of accounts and their codes: class 8 holds the inactive values; the sense
-- authorisations carry their exception roots (sub-accounts whose sense is not checked).
INSERT INTO RACINES (RACINE_ID, RACINE) VALUES
    (1, '1'), (2, '2'), (3, '3'), (4, '4'), (5, '5'), (6, '6'), (7, '7'), (8, '8'),
    (41, '41'), (46, '46'), (47, '47');

INSERT INTO FONCTION_RACINE (RACINE_ID, FONCTION_ID) VALUES
    (8, 'VALIN');

INSERT INTO AUTORISE_RACINE (RACINE_ID, AUTORISATION_ID, RACINE_EXCEPTION_1, RACINE_EXCEPTION_2) VALUES
    (41, 'SNCRD', '419', NULL),
    (46, 'SNDEB', '4671', NULL),
    (47, 'CNDEB', '4718', '4728');

-- Balance sheet: syntheses (PAGE 1/2 on each side; ORDRE is the synthesis number the layout rules
-- use: 3 and 4 have no total of their own and 5 closes the stable resources), categories with their
-- sub-categories, the roots of their gross amounts and of their depreciation.
-- Synthesis 7 is on neither side: its roots add nothing and its categories are never printed. Its two
-- sub-categories only give the miscellaneous receivables and debts the root text "18" their label
-- " (46 - 47 - 18 sauf 185)" is chosen by: a sub-category's roots are listed on its parent's line, and
-- a root "18" of their own would take the accounts between budgets (185...) too. Those have their own
-- line on each side, by the sense of their balance.
INSERT INTO SYNTHESES_BILANS (SYNTHESE_BILAN_ID, PAGE, ORDRE, LIBELLE, ACTIF, PASSIF) VALUES
    (1, 1, 1, 'ACTIF IMMOBILISE', 'O', 'N'),
    (2, 2, 2, 'ACTIF CIRCULANT', 'O', 'N'),
    (3, 1, 3, 'CAPITAUX PROPRES', 'N', 'O'),
    (4, 1, 4, 'SUBVENTIONS ET PROVISIONS', 'N', 'O'),
    (5, 1, 5, 'DETTES A LONG ET MOYEN TERME', 'N', 'O'),
    (6, 2, 6, 'PASSIF CIRCULANT', 'N', 'O'),
    (7, 2, 7, 'RACINES DES LIBELLES', 'N', 'N');

INSERT INTO CATEGORIES_BILANS (CATEGORIE_BILAN_ID, SYNTHESE_BILAN_ID, CAT_CATEGORIE_BILAN_ID, LIBELLE, ORDRE) VALUES
    (101, 1, NULL, 'Immobilisations incorporelles', 1),
    (102, 1, NULL, 'Immobilisations corporelles', 2),
    (103, 1, 102, 'Terrains', 1),
    (104, 1, 102, 'Constructions', 2),
    (105, 1, 102, 'Installations techniques, matériels et outillages', 3),
    (106, 1, 102, 'Autres immobilisations corporelles', 4),
    (107, 1, NULL, 'Immobilisations corporelles en cours', 3),
    (111, 1, NULL, 'Immobilisations financières', 4),
    (121, 2, NULL, 'Stocks et en-cours', 1),
    (122, 2, 121, 'Matières premières et autres approvisionnements', 1),
    (123, 2, 121, 'En-cours et produits', 2),
    (124, 2, 121, 'Marchandises', 3),
    (125, 2, NULL, 'Créances d''exploitation', 2),
    (126, 2, NULL, 'Créances sur l''Etat et les collectivités', 3),
    (127, 2, NULL, 'Créances diverses', 4),
    (120, 7, 127, 'Comptes 18 (libellé)', 1),
    (130, 2, NULL, 'Liaisons et trésorerie entre budgets', 5),
    (128, 2, NULL, 'Disponibilités', 6),
    (129, 2, NULL, 'Charges constatées d''avance', 7),
    (131, 3, NULL, 'Financement de l''actif par l''Etat', 1),
    (132, 3, NULL, 'Financement de l''actif par des tiers', 2),
    (133, 3, NULL, 'Réserves', 3),
    (134, 3, NULL, 'Report à nouveau', 4),
    (135, 3, NULL, 'Résultat de l''exercice', 5),
    (141, 4, NULL, 'Subventions d''investissement', 1),
    (142, 4, NULL, 'Provisions pour risques et charges', 2),
    (151, 5, NULL, 'Emprunts et dettes assimilées', 1),
    (152, 5, NULL, 'Dépôts et cautionnements reçus', 2),
    (161, 6, NULL, 'Dettes fournisseurs', 1),
    (162, 6, NULL, 'Dettes fiscales et sociales', 2),
    (163, 6, NULL, 'Dettes diverses', 3),
    (160, 7, 163, 'Comptes 18 (libellé)', 1),
    (165, 6, NULL, 'Liaisons et trésorerie entre budgets', 4),
    (164, 6, NULL, 'Produits constatés d''avance', 5);

INSERT INTO CATEGORIES_BILANS_RACINES (CATEGORIE_BILAN_ID, RACINE) VALUES
    (101, '20'),
    (103, '211'), (103, '212'), (104, '213'), (104, '214'), (105, '215'),
    (106, '216'), (106, '218'),
    (107, '23'),
    (111, '26'), (111, '27'),
    (122, '31'), (122, '32'), (123, '33'), (123, '34'), (123, '35'), (124, '37'),
    (125, '409'), (125, '411'), (125, '412'), (125, '413'), (125, '416'), (125, '418'),
    (126, '441'), (126, '443'), (126, '444'),
    (120, '18'),
    (127, '180'), (127, '181'), (127, '182'), (127, '183'), (127, '184'), (127, '186'), (127, '187'),
    (127, '188'), (127, '189'), (127, '46'), (127, '47'),
    (130, '185'),
    (128, '51'), (128, '53'), (128, '54'), (128, '58'),
    (129, '486'),
    (131, '102'),
    (132, '103'),
    (133, '106'),
    (134, '110'), (134, '119'),
    (135, '120'), (135, '129'),
    (141, '131'), (141, '138'), (141, '139'),
    (142, '15'),
    (151, '163'), (151, '164'), (151, '166'), (151, '167'), (151, '168'),
    (152, '165'),
    (161, '401'), (161, '403'), (161, '404'), (161, '408'), (161, '419'),
    (162, '42'), (162, '43'), (162, '44'),
    (160, '18'),
    (163, '180'), (163, '181'), (163, '182'), (163, '183'), (163, '184'), (163, '186'), (163, '187'),
    (163, '188'), (163, '189'), (163, '46'), (163, '47'),
    (165, '185'),
    (164, '487');

INSERT INTO AMORTISSEMENTS_BILANS (CATEGORIE_BILAN_ID, RACINE) VALUES
    (101, '280'), (101, '290'),
    (104, '2813'), (104, '2814'), (105, '2815'), (106, '2818'), (106, '291'),
    (107, '293'),
    (111, '296'), (111, '297'),
    (122, '391'), (122, '392'), (123, '393'), (123, '395'), (124, '397'),
    (125, '491');

-- Income statement: families (charges then products), types and sub-types with their roots. CAF 'P'
-- adds the line back to the self-financing capacity, 'M' takes it off.
INSERT INTO FAMILLES_RESULTATS (FAMILLE_RESULTAT_ID, LIBELLE, ORDRE, CHARGES, PRODUITS) VALUES
    (1, 'CHARGES D''EXPLOITATION', 1, 'O', 'N'),
    (2, 'CHARGES FINANCIERES', 2, 'O', 'N'),
    (3, 'CHARGES EXCEPTIONNELLES', 3, 'O', 'N'),
    (4, 'PRODUITS D''EXPLOITATION', 4, 'N', 'O'),
    (5, 'PRODUITS FINANCIERS', 5, 'N', 'O'),
    (6, 'PRODUITS EXCEPTIONNELS', 6, 'N', 'O');

INSERT INTO TYPES_RESULTATS (TYPE_RESULTAT_ID, FAMILLE_RESULTAT_ID, TYP_TYPE_RESULTAT_ID, LIBELLE, ORDRE, CAF) VALUES
    (10, 1, NULL, 'Achats et variation des stocks', 1, NULL),
    (11, 1, 10, 'Achats stockés de matières et fournitures', 1, NULL),
    (12, 1, 10, 'Variation des stocks', 2, NULL),
    (13, 1, 10, 'Achats non stockés', 3, NULL),
    (14, 1, NULL, 'Services extérieurs', 2, NULL),
    (15, 1, NULL, 'Autres services extérieurs', 3, NULL),
    (16, 1, NULL, 'Impôts, taxes et versements assimilés', 4, NULL),
    (17, 1, NULL, 'Charges de personnel', 5, NULL),
    (18, 1, NULL, 'Autres charges de gestion courante', 6, NULL),
    (19, 1, NULL, 'Dotations aux amortissements, dépréciations et provisions', 7, 'P'),
    (20, 2, NULL, 'Charges financières', 1, NULL),
    (30, 3, NULL, 'Charges exceptionnelles sur opérations de gestion', 1, NULL),
    (31, 3, NULL, 'Valeurs comptables des éléments d''actif cédés', 2, 'P'),
    (40, 4, NULL, 'Ventes de produits et prestations de services', 1, NULL),
    (41, 4, NULL, 'Production stockée', 2, NULL),
    (42, 4, NULL, 'Subventions d''exploitation', 3, NULL),
    (43, 4, 42, 'Subventions de l''Etat', 1, NULL),
    (44, 4, 42, 'Subventions des collectivités', 2, NULL),
    (45, 4, NULL, 'Autres produits de gestion courante', 4, NULL),
    (46, 4, NULL, 'Reprises sur amortissements, dépréciations et provisions', 5, 'M'),
    (50, 5, NULL, 'Produits financiers', 1, NULL),
    (60, 6, NULL, 'Produits exceptionnels sur opérations de gestion', 1, NULL),
    (61, 6, NULL, 'Produits des cessions d''éléments d''actif', 2, 'M'),
    (62, 6, NULL, 'Neutralisation des amortissements et quote-part des subventions', 3, 'M');

INSERT INTO COMPTES_RESULTATS (TYPE_RESULTAT_ID, RACINE) VALUES
    (10, '60'), (11, '601'), (11, '602'), (12, '603'), (13, '606'),
    (14, '61'),
    (15, '62'),
    (16, '63'),
    (17, '64'),
    (18, '65'),
    (19, '68'),
    (20, '66'),
    (30, '67'),
    (31, '675'),
    (40, '70'),
    (41, '71'),
    (42, '74'), (43, '741'), (44, '744'),
    (45, '75'),
    (46, '78'),
    (50, '76'),
    (60, '77'),
    (61, '775'),
    (62, '776'), (62, '777');

-- A type shows only what its own lines do not: the purchases and the operating subsidies leave their
-- sub-types' roots to them, the exceptional charges and products their calculated parts.
INSERT INTO DEDUCTIONS_RESULTATS (TYPE_RESULTAT_ID, RACINE) VALUES
    (10, '601'), (10, '602'), (10, '603'), (10, '606'),
    (30, '675'),
    (42, '741'), (42, '744'),
    (60, '775'), (60, '776'), (60, '777');

-- Control of the net values of fixed assets and the fixed-asset table.
INSERT INTO DEPRECIATIONS (VALEUR_INITIALE, DEPRECIATION, RANG) VALUES
    ('211', '2911', 1),
    ('23', '293', 2),
    ('26', '296', 3),
    ('27', '297', 4);

INSERT INTO DEPRECIATIONS_AMORTISSEMENTS (VALEUR_INITIALE, AMORTISSEMENT, DEPRECIATION) VALUES
    ('205', '2805', '2905'),
    ('212', '2812', '2912'),
    ('213', '2813', '2913'),
    ('214', '2814', '2914'),
    ('215', '2815', '2915'),
    ('216', '2816', '2916'),
    ('2181', '28181', '2918'),
    ('2182', '28182', '2918'),
    ('2183', '28183', '2918'),
    ('2184', '28184', '2918'),
    ('23', '', '293'),
    ('26', '', '296'),
    ('27', '', '297');

-- Class 3 stock accounts of the plan and the variation accounts that feed them.
INSERT INTO STOCKS_ENCOURS (NUMERO_CPT_REF_PLAN, NUMERO_CPT_REF) VALUES
    ('311', '6031'),
    ('321', '6032'),
    ('322', '6032'),
    ('331', '7133'),
    ('355', '7135'),
    ('371', '6037');

INSERT INTO CODES_OPERATIONS (CODE_OPERATION_ID, LIBELLE, EMETTEUR_PLUS_MOINS) VALUES
    (1, 'Ouverture de crédits', 'P'),
    (2, 'Réduction de crédits', 'M'),
    (3, 'Virement de crédits (origine)', 'M'),
    (4, 'Virement de crédits (destination)', 'P'),
    (11, 'Budget initial', 'P');

INSERT INTO MINISTERE (MINISTERE_ID, LIBELLE, LIBELLE_ABREGE) VALUES
    (1, 'Ministère de l''Education nationale', 'MEN'),
    (2, 'Ministère de l''Agriculture', 'MAAF');

INSERT INTO ACADEMIES (ACADEMIE_ID, LIBELLE) VALUES
    ('10', 'Académie de Lyon'),
    ('08', 'Académie de Grenoble');

INSERT INTO REGIONS (REGION_ID, LIBELLE) VALUES
    (84, 'Auvergne-Rhône-Alpes');

INSERT INTO DEPARTEMENTS (DEPARTEMENT_ID, LIBELLE) VALUES
    ('069', 'Rhône'),
    ('038', 'Isère');

INSERT INTO COLLECTIVITES (COLLECTIVITE_ID, COLLECTIVITE, LIBELLE, REGION_ID, DEPARTEMENT_ID) VALUES
    (1, 'REG84', 'Région Auvergne-Rhône-Alpes', 84, NULL),
    (2, 'DEP069', 'Département du Rhône', 84, '069');

INSERT INTO TENEURS_COMPTES (TENEUR_ID, LIBELLE) VALUES
    (1, 'Direction régionale des finances publiques du Rhône');
