#pragma once

#include "CModeleDataModule.h"
#include "Montant.h"
#include "Rapport.h"
#include "TypeDefs.h"
#include "UdmTavoModIBTypes.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TStructureDbf;

// Observation texts of the complete edition's state of documents and of the annex checks.
extern const QString MsgSiret;
extern const QString MsgSolde67;
extern const QString MsgSaisieNonEffectuee;
extern const QString MsgInegalitesStocks;
extern const QString MsgAnneesAnterieures;
extern const QString MsgPVCaisse;
extern const QString MsgDeveloppementNonEffectue;
extern const QString MsgConcordanceIncoherente;
extern const QString MsgEtatConso;
extern const QString MsgVousDevezSaisir;
extern const QString MsgDateDeliberation; // the next three follow MsgVousDevezSaisir
extern const QString MsgCautionnement;
extern const QString MsgPresidentCA;
extern const QString MsgDateNomination;

// The highest document numbers that the control of new movements compares with the Ordanel's record.
enum class TMaxValeur {
    NumeroEcritureGenerale, // general-value entries, the closing entries of this application left out
    NumeroEcritureInactive, // inactive-value entries, the same
    NumeroEcriture,         // every entry of the establishment
    NumeroCertificatReimputation,
    NumeroDBM, // budget modifications other than the head's orders
    NumeroDO,  // the head's orders (DBM of type 'D')
};

// How the class 6/7 balance flags of the Ordanel are written.
enum class TModeSolde67 {
    Validation = 0, // balanced by this application's closing entries: SOLDE6_7 'O', SOLDE_MANUEL 'N'
    Manuel = 1,     // found balanced without them: both 'O'
    NonSolde = 2,   // not balanced: both 'N'
};

// The sums of the entry lines of one general account of the session establishment, for one year.
struct TSommesCompte {
    int CompteCgId = 0;
    QString Numero;
    Montant Debit;
    Montant Credit;
};

// Codes of the reference plan that an account carries through its reference account: authorisation codes
// (AUTORISE_COMPTE) and function codes (FONCTION_COMPTE).
struct TCodesCompte {
    QStringList Autorisations;
    QStringList Fonctions;
};

// The sums of the session establishment's accounts for the year (every entry, "N") and for the previous
// year (its opening entries, last year's closing balances, "N1"), each list holding the accounts that have
// lines there; with them, the codes asked for that these accounts carry.
struct TSommesExercices {
    std::vector<TSommesCompte> N;
    std::vector<TSommesCompte> N1;
    QHash<int, TCodesCompte> Codes; // by COMPTE_CG_ID, only the accounts that carry some
};

// The working-capital figures of one year, from the sums of the accounts that carry their codes: working
// capital ('FDRC1', 'FDRC2'), requirement ('BFDR1', 'BFDR2') and treasury ('TRSRV'). An account that
// carries two of the codes counts for each.
class TFiguresFondsDeRoulement {
public:
    // Every code the figures read.
    static TCodesCompte Codes();

    void Ajouter(const TCodesCompte& codes, const Montant& debit, const Montant& credit);
    // Credit minus debit of the 'FDRC1' accounts less credit minus debit of the 'FDRC2' accounts.
    Montant Fdr() const { return m_fdr; }
    // The debit balances of the 'BFDR1' accounts less the credit balances of the 'BFDR2' accounts, each
    // account taken by itself.
    Montant Bfdr() const { return m_bfdr; }
    // `base` plus the balance of the 'TRSRV' accounts, whatever its sense.
    Montant Tresorerie(const Montant& base) const { return base + m_tresorerie.valeurAbsolue(); }

private:
    Montant m_fdr;
    Montant m_bfdr;
    Montant m_tresorerie;
};

// The base of the document, wizard and settings modules: the document with its common header and its
// printed flag, the bookkeeping of the Ordanel (piece identifiers, printed marks, flags), the choice of
// connection for budget tables, and the accounting computations every document shares. The
// establishment is always the session's (EtablissementCourant), the year the database itself. Database
// errors rise to the caller, which reports them and rolls back.
class TdmTavoModIB : public TCDataModule {
    Q_OBJECT
public:
    explicit TdmTavoModIB(QObject* owner = nullptr);
    ~TdmTavoModIB() override;

    // ---- The document ---------------------------------------------------------------------------------

    // A4 landscape, previewed first (maximised), named "Report" until the document names it ("VZ-Piece
    // 7"). Its header band carries the common header; descendants add their bands and elements.
    TRapport pprDocument;
    TEtiquette* pplLibMinistere = nullptr;
    TEtiquette* pplMinistere = nullptr;
    TEtiquette* pplLibAcademie = nullptr;
    TEtiquette* pplAcademie = nullptr;
    TEtiquette* pplLibExercice = nullptr;
    TEtiquette* pplExercice = nullptr;
    TEtiquette* pplLibEtab = nullptr;
    TEtiquette* pplNumEtab = nullptr;
    TEtiquette* pplPatronymeEtab = nullptr;
    TEtiquette* pplAdresse1 = nullptr;
    TEtiquette* pplAdresse2 = nullptr;
    TEtiquette* pplVilleEtab = nullptr;
    TEtiquette* pplLibEtabSupport = nullptr;
    TEtiquette* pplNumEtabSupport = nullptr;
    TEtiquette* pplPatronymeEtabSupport = nullptr;
    TEtiquette* pplVilleEtabSupport = nullptr;
    TEtiquette* ppPositionTitre = nullptr; // never shown: where the title goes below a moved-up support block
    TEtiquette* pplCollectivite = nullptr;
    TEtiquette* pplLibPiece = nullptr;
    TEtiquette* pplNumPiece = nullptr; // filled by the document
    TEtiquette* pplLibDateEdition = nullptr;
    TEtiquette* pplDateEdition = nullptr;
    TEtiquette* pplLibNumPage = nullptr;
    TEtiquette* pplNumPage = nullptr; // filled by the document
    TMemo* ppmTitre = nullptr;

    // The designed tops of the header's lower lines, and how far the header's lower part moved up at the
    // last filling (documents that place header elements of their own follow it).
    Longueur TopNumEtabSupport = 0;
    Longueur TopVilleEtab = 0;
    Longueur TopVilleEtabSupport = 0;
    Longueur TopPositionTitre = 0;
    Longueur DecalageEntete = 0;
    // True once a job sent to a printer completed since the document was last laid out.
    bool Imprime = false;
    // Printed (Imprime) by a session user with full rights on `action`: what marks a document's piece.
    bool ImprimeAPleinsDroits(const QString& action) const;

    // Before each layout: fills the header from the session establishment and clears the printed flag.
    void pprDocumentBeforePrint();
    // A job to a printer completed.
    void pprDocumentPrintingComplete();
    // A job that did not reach its printer or file: the user is told and the failure logged; the printed
    // flag stays down.
    void pprDocumentPrintingFailed(const QString& cause);
    // A report amount: nothing for NULL, otherwise the amount as the application shows amounts.
    static QString ppDBMontantFormat(const QVariant& valeur);
    // The piece number is never shown in the common header; mode 1 also hides the ministry, the
    // collectivity, the edition date and the page number.
    void ConfigurerEntete(int mode);

    // ---- Pieces and the Ordanel's flags (in the caller's transaction) ------------------------------

    // PIECE_TAVO_ID of a piece number ("7", "9BIS"); 0 when PIECES_TAVO does not hold it.
    int IdPieceTavo(const QString& numero);
    // EDITEE of the piece for the Ordanel. A piece that PIECES_TAVO does not hold is logged; an Ordanel
    // not created yet (0) updates nothing, silently.
    void MarquerPieceEditee(bool editee, int ordanelId, int pieceId);
    // True when the piece is marked printed for the Ordanel; false without a row.
    bool PieceEditee(int ordanelId, const QString& numero);
    void MajSolde67(int ordanelId, TModeSolde67 mode);
    void MajControle(int ordanelId, bool controle);
    void MajRemonteeFaite(int ordanelId, bool remonteeFaite);

    // ---- Connections and transactions --------------------------------------------------------------

    // Binds the query to the main connection when `forcer` or when the establishment keeps its budget
    // accounting in this database, otherwise to the imported budget database.
    void AffecterConnexion(QSqlQuery& requete, bool forcer) const;
    // A new query routed to the budget tables, run and positioned before its first row.
    std::unique_ptr<QSqlQuery> OuvrirRequeteBudget(const QString& sql,
                                                   const TParametresSql& parametres = {}) const;
    // Ends the session's transaction (starting one first when none is open, so that the journal is
    // reset) and, when `nouvelle`, starts a new one: what follows reads what other users committed.
    static void ReinitialiserTransaction(bool nouvelle);

    // A numeric field of `decimales` decimals in `largeur` characters; a definition the table cannot
    // hold is logged and raised again.
    static void CreerChampNumDBF(TStructureDbf& structure, const QString& nom, int decimales, int largeur);

    // ---- Budget-execution amounts (budget tables) --------------------------------------------------

    // Receipts taken into account (issued, not rejected orders), net of re-imputed amounts. With the
    // reversal control, a receipt of reversal origin counts only when lower than the receipt it reverses
    // or marked as an overrun.
    Montant MontantRecettes(const TValeursJointure& filtre, bool controleExtournes);
    Montant MontantRecettesExtournees(const TValeursJointure& filtre);
    Montant MontantAnnulationsRecettes(const TValeursJointure& filtre); // positive
    // Liquidated charges carried by a mandate, net of re-imputed amounts; the reversal control as above.
    Montant MontantLiquidations(const TValeursJointure& filtre, bool controleExtournes);
    Montant MontantMandatsExtournes(const TValeursJointure& filtre);
    Montant MontantReversements(const TValeursJointure& filtre);
    // The six amounts of each reading by key, every reading in one round trip: SERVICE_ID (as text) or
    // number -> amounts; a key without any line is absent.
    QList<QHash<QString, TMontantsBudget>>
    MontantsBudgetParCle(const QList<TLectureMontantsBudget>& lectures);
    // Every service's amounts, those of the budget account numbers `numeros` with the reversal control,
    // and the budgetary self-financing capacity, each source of the establishment's budget walked once and
    // summed by imputation: the figures of MontantsBudgetParCle and CalculerCAFBudgetaire, in one round
    // trip.
    TMontantsExecutionBudget MontantsExecutionBudget(const QStringList& numeros);
    // Refunds less liquidated charges (every origin counted) of the budget account numbered `numero`, for
    // each service type: what MontantReversements and MontantLiquidations give for the number and the
    // type, each source walked once for all the types.
    QHash<QString, Montant> ReversementsMoinsLiquidationsParType(const QString& numero,
                                                                 const QStringList& types);
    // Net receipts minus net charges: -1 the general and special services, -2 the special services, any
    // other value that service (-3 the expense services).
    Montant ResultatExecutionBudgetaire(int service);
    // Amounts of the accounts whose reference account carries the authorisation (empty: every account),
    // restricted to the operating section (services of type 'G' or 'S') when `section` is "F".
    Montant ExecutionRecettes(const QString& autorisation, const QString& section);
    Montant ExecutionAnnulations(const QString& autorisation, const QString& section);
    Montant ExecutionLiquidations(const QString& autorisation, const QString& section);
    Montant ExecutionReversements(const QString& autorisation, const QString& section);
    Montant ResultatFonctionnement();
    // Numbers of the reference plan's accounts of a function (mode 1) or an authorisation (other modes).
    QStringList SelectNumerosComptesPlan(int mode, const QString& code);

    // ---- Ledger movements and balances (main connection) -------------------------------------------

    // mode 0 debit excess of a over b (or 0), 1 credit excess, 2 |a - b|, 3 a - b, other 0.
    static Montant CalculerSolde(int mode, const Montant& a, const Montant& b);
    // One row per account of the establishment that has lines under the filters, by account number.
    QList<TMouvementsCompte> SelectMouvements(TSelectionMouvements selection, const QString& etablissement,
                                              const QString& valeur, const TFiltreOrigine& origine,
                                              const TConditionMouvements& condition = {});
    // The same for several prefixes (the accounts of any of them) or codes (an account that carries two
    // counts its lines for each, as in SommerMouvements).
    QList<TMouvementsCompte> SelectMouvements(TSelectionMouvements selection, const QString& etablissement,
                                              const QStringList& valeurs, const TFiltreOrigine& origine,
                                              const TConditionMouvements& condition = {});
    // The debit and credit sums of that selection for the session establishment; with several codes or
    // prefixes, of the accounts of any of them (an account of two codes counts for each).
    void SommerMouvements(Montant& debit, Montant& credit, TSelectionMouvements selection,
                          const QString& valeur, const TFiltreOrigine& origine,
                          const TConditionMouvements& condition = {});
    void SommerMouvements(Montant& debit, Montant& credit, TSelectionMouvements selection,
                          const QStringList& valeurs, const TFiltreOrigine& origine,
                          const TConditionMouvements& condition = {});
    // Adds to `total` the debit balances (or the credit balances) of the accounts of a function (mode 1)
    // or an authorisation (other modes), each account taken by itself.
    void SommerSoldes(int mode, Montant& total, bool soldesDebiteurs, const QString& code,
                      const TFiltreOrigine& origine, const TConditionMouvements& condition = {});
    // Credit minus debit of classes 6 and 7, every entry (the closing entries included).
    Montant ResultatComptable();
    // Every account of classes 6 and 7 has as much debit as credit.
    bool Classes67Soldees();
    Montant SoldeClasse3();
    // Some account whose number begins with `prefixe` (and not with `exclusion`, when given) is not
    // balanced.
    bool ExisteSoldeNonNul(const QString& prefixe, const QString& exclusion);
    QList<TStockEnCours> SelectStocksEnCours(int racine, bool avecMouvements);
    QList<TStockEnCours> SelectStocksEnCoursSimple(int racine) { return SelectStocksEnCours(racine, false); }

    // ---- New movements and the concordance of annex budgets ----------------------------------------

    int MaxValeur(TMaxValeur valeur);
    int selectMaxNumMandats();
    int selectMaxNumOrdresRecettes();
    int selectMaxNumOrdresAnnulRecettes();
    int selectMaxNumOrdresReversements();
    int selectMaxNumRejets();
    // True when no ledger or budget document appeared since the controls were stamped; otherwise warns
    // about the first kind that did and answers false.
    bool ControlerNouveauxMouvements();
    // Appends one line per link account of the establishment's annex budgets; true when every appended
    // line is coherent.
    bool ConstruireConcordance(const QString& etablissement, QList<TConcordance>& lignes);
    // The number of the attached establishment's account that matches the main establishment's link.
    QString CompteCorrespondant(const QString& principal, const QString& rattache, bool parLiaison);

    // ---- Developments of balances and of titles (main connection) ----------------------------------

    // 2 when nothing must be justified (`nombre` untouched); otherwise loads, groups and checks the
    // accounts to justify into `liste`, sets `nombre`, keeps only the justified ones when `filtrer`, and
    // answers 0 when all are justified, 1 otherwise. transactionAppelant 0: reads after a transaction
    // reset and commits its own deletions; 1: works inside the caller's transaction.
    int ControlerDeveloppementsSoldes(bool filtrer, QList<TCompteDev>& liste, int& nombre,
                                      int transactionAppelant);
    // 1 every title account is consistent; 0 an obsolete development was deleted; -1 a development is
    // missing or wrong; -2 no title account has lines. Deletes in the caller's transaction.
    int ControlerDeveloppementsTitres(const QString& etablissement);
    // EDITE of one development, or of every development of the establishment when the id is 0; clearing
    // it also clears the printed mark of the balance developments.
    void MajEditeDeveloppements(int developpementId, bool edite);
    // EDITE of the developments (or title developments) of one account, or of every account of the
    // establishment for -1; clearing it also clears the printed mark of the piece.
    void MajEditeDeveloppementsCompte(int compteId, bool titres, bool edite);
    int NbDeveloppements();
    int IdDeveloppementTitre(int compteId); // -1 when none
    // Some title development of the establishment's accounts is not marked printed.
    bool ExisteDeveloppementTitreNonEdite();
    // genre 0 a balance development, 1 a title development, with its lines.
    void SupprimerDeveloppement(int genre, int id);
    void SupprimerDeveloppementsReference(int referenceId);
    bool ChargerComptesAJustifier(QList<TCompteDev>& liste);
    void RegrouperComptes(QList<TCompteDev>& liste);
    bool VerifierDeveloppementsSoldes(QList<TCompteDev>& liste, int transactionAppelant);
    static bool DeveloppementConforme(const TCompteDev& compte);
    bool DeveloppementTitreConforme(int compteId, const Montant& debit, const Montant& credit);
    Montant TotalDeveloppementTitre(int compteId);

    // ---- Financial-analysis figures ("N1": the previous year, from the opening entries) -------------

    // The sums of the establishment's accounts that have lines in the year and in the opening entries,
    // and the ones of `codes` these accounts carry, in one round trip.
    TSommesExercices SommesComptesExercices(const TCodesCompte& codes = {});
    // The establishment's accounts that carry some of `codes`, with the ones they carry.
    QHash<int, TCodesCompte> CodesComptes(const TCodesCompte& codes);
    // The working-capital figures of one year from the accounts' sums, read by the caller or, for the
    // accounts that carry `codes`, here (the codes and the sums in one round trip).
    static TFiguresFondsDeRoulement FiguresFondsDeRoulement(const std::vector<TSommesCompte>& comptes,
                                                            const QHash<int, TCodesCompte>& codes);
    TFiguresFondsDeRoulement FiguresFondsDeRoulement(const QString& variante, const TCodesCompte& codes);

    Montant CalculerFDR(const QString& variante);
    // The charges of the year; `jours` the working capital in days of charges.
    Montant CalculerJFDR(const QString& variante, Montant& jours, const Montant& fdr);
    Montant CalculerBFDR(const QString& variante);
    // The same figure for both years: every entry of the accounts.
    Montant CalculerRatioTMCP(const Montant& base);
    Montant CalculerRatioClients(const QString& variante);
    Montant CalculerTresorerie(const QString& variante, const Montant& base);
    // Self-financing capacity from the accounts; `resultat` the year's accounting result.
    Montant CalculerCAF(Montant& resultat);
    // Self-financing capacity from the budget execution; `resultat` the operating result.
    Montant CalculerCAFBudgetaire(Montant& resultat);

    // ---- Copy into the next year's database --------------------------------------------------------

    // "AF" copies the elements of financial analysis, "CR" the result figures of `lignes`. Runs after
    // this year's commit, in one transaction on the next year's database: all or nothing. Nothing happens
    // when the next year's database or the establishment there does not exist. A failure is logged and
    // shown to the user; false then.
    bool TransfertToTesmoNPlus1(const QString& genre, const QList<TDonneesReportCptRes>& lignes = {});

    // ---- Lodgings, inventories, cash count, treasury developments (main connection) ----------------

    bool LogementsComplets();
    bool ControlerNbLogements(int nombre);
    bool ControlerInventaires(int& problemes, int& manquants, bool tous);
    bool InventairesConformes();
    // The inventory of a stock reference account; nothing when none was entered.
    std::optional<Montant> InventaireCompteReference(int referenceId);
    Montant TotalInventaires();
    // Removes the inventories of the class 3 reference accounts (one, or all for 0) back to a zero balance.
    void PurgerInventaires(int referenceId);
    void SupprimerInventaire(int referenceId);
    // The establishment's cash count, notes ("B") or coins ("P") alone when given; nothing when no count
    // was entered.
    std::optional<Montant> TotalPVCaisse(const QString& billetPiece);
    // Debit minus credit of the cash accounts; for the agency with `totalAgence`, of every establishment of
    // the list but the annex budgets.
    Montant SoldeCaisse(bool totalAgence, const QString& etablissement);
    bool PVCaisseConforme();
    Montant ExcedentsDebiteursFonction(const QString& fonction);
    // "CCP", "Trésor" or anything else for FARPI: the observation when an account of the kind is in debit
    // and no development of the session's deposit account was entered.
    void EtatDeveloppementCCPTresor(const QString& genre, QString& observation);

private:
    Longueur m_topTitre = 0; // the title's designed top

    // The sum of the debit balances and the sum of the credit balances of the accounts of each function or
    // authorisation code, read together.
    QHash<QString, QPair<Montant, Montant>> SoldesParCode(TSelectionMouvements selection,
                                                          const QStringList& codes,
                                                          const TFiltreOrigine& origine,
                                                          const TConditionMouvements& condition = {});

    // Groups the run of subdivision accounts that begins at `index`; the index where the walk goes on.
    qsizetype RegrouperCompte(QList<TCompteDev>& liste, qsizetype index, const QSet<int>& nonRegroupables);
    // The two copies, inside the transaction opened on the next year's database.
    void DoMajElemFinanciers(QSqlDatabase& connexion);
    void DoMajCompteResultat(QSqlDatabase& connexion, const QList<TDonneesReportCptRes>& lignes);
};
