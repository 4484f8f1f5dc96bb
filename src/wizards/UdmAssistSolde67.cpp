/*
 * Prepares the entries that close the accounts of classes 6 and 7 and supplies the figures printed
 * with them. CalculerPropositions reads the balances and builds one or two balanced entries in
 * memory, and EcrirePropositions stores them as proposals in the ECRITURES_SOLDES tables, apart
 * from the real entries. Around this, the control functions refuse a closing already done and
 * compare the accounting result with the budget result. SelectPropositions feeds the stored
 * proposals to the report, while CalculerVentilation spreads the result over the special services
 * and the general service.
 */
#include "UdmAssistSolde67.h"

#include "ChampsRequete.h"
#include "Exceptions.h"
#include "MessageKelm.h"
#include "SourceDonnees.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// This text goes into the reference of every closing line.
const QString ReferenceSolde = QStringLiteral("Solde du compte");
// These two codes are matched against FONCTION_ID in the database, so they are data and not labels
// to translate.
const QString FonctionExcedent = QStringLiteral("EXCED");
const QString FonctionDeficit = QStringLiteral("DEFIC");

// An unset side is bound as a null and stays distinct from 0, which matters because a result line
// may carry a real amount of 0.
QVariant MontantOuNul(const std::optional<Montant>& montant) {
    return montant ? montant->versSql() : QVariant(QMetaType::fromType<QString>());
}

// The entry identifier and the line number are left unset: NumeroterLignes gives the number once
// the list is complete, and EcrirePropositions gives the identifier.
TLigneEcriture Ligne(int compte, std::optional<Montant> debit, std::optional<Montant> credit) {
    TLigneEcriture ligne;
    ligne.CompteCgId = compte;
    ligne.Reference = ReferenceSolde;
    ligne.Debit = debit;
    ligne.Credit = credit;
    return ligne;
}

// Numbers follow list order from 1, so call this after the result line has been added.
void NumeroterLignes(QList<TLigneEcriture>& lignes) {
    int numero = 0;
    for (TLigneEcriture& ligne : lignes)
        ligne.NumeroLigne = ++numero;
}

TParametresSql ParametreOrdanel() {
    return {{QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()}};
}

void InsererLignesPropositions(const QList<TLigneEcriture>& lignes) {
    // An INSERT with no row after VALUES would be invalid SQL.
    if (lignes.isEmpty())
        return;
    // Each line takes its identifier from the server's generator, as TdmMain::NouvelIdentifiant does: one
    // round trip for the entry instead of one per line.
    TParametresSql parametres;
    QStringList valeurs;
    // Each line gets its own set of placeholders, suffixed with its index: the second line binds
    // :ECRITURE1, :COMPTE1 and so on. The text and the parameters must use the same suffix.
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const TLigneEcriture& ligne = lignes.at(i);
        const QString n = QString::number(i);
        valeurs << QStringLiteral(
                       "(GEN_ID(), :ECRITURE%1, :COMPTE%1, :NUMERO%1, :REFERENCE%1, :DEBIT%1, :CREDIT%1)")
                       .arg(n);
        parametres.insert(QStringLiteral(":ECRITURE") + n, ligne.Ecriture);
        parametres.insert(QStringLiteral(":COMPTE") + n, ligne.CompteCgId);
        parametres.insert(QStringLiteral(":NUMERO") + n, ligne.NumeroLigne);
        parametres.insert(QStringLiteral(":REFERENCE") + n, ligne.Reference);
        parametres.insert(QStringLiteral(":DEBIT") + n, MontantOuNul(ligne.Debit));
        parametres.insert(QStringLiteral(":CREDIT") + n, MontantOuNul(ligne.Credit));
    }
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("INSERT INTO LIGNES_ECRITURES_SOLDES (LIGNE_ECRITURE_SOLDE_ID,"
                       " ECRITURE_SOLDE_ID, COMPTE_CG_ID, NUMERO_LIGNE, REFERENCE, DEBIT,"
                       " CREDIT) VALUES ") +
            valeurs.join(QStringLiteral(", ")),
        parametres);
}

} // namespace

TdmAssistSolde67::TdmAssistSolde67(QObject* owner) : TdmTavoModIB(owner) {
    ConstruireRapport();
}

TdmAssistSolde67::~TdmAssistSolde67() = default;

// Returns true when the closing may go ahead, which includes the case where no row is found. It
// reads the database rather than the object in memory, because another session may have closed the
// year meanwhile. FOR UPDATE locks the row until the transaction ends, so the caller needs an open
// transaction for the answer to stay true while it works.
bool ControlerSolde67NonEffectue() {
    const auto requete = TdmModeleModule::OuvrirRequete(
        QStringLiteral(
            "SELECT SOLDE6_7, SOLDE_MANUEL FROM ORDANELS WHERE ORDANEL_ID = :ORDANEL_ID FOR UPDATE"),
        ParametreOrdanel());
    if (!TdmModeleModule::Suivant(*requete) || requete->value(0).toString() != QLatin1String("O"))
        return true;
    const bool manuel = requete->value(1).toString() == QLatin1String("O");
    // The menus refreshed after the refusal no longer offer the closing.
    TOrdanel& ordanel = EtablissementCourant->Ordanel;
    ordanel.SetSolde67(true);
    ordanel.SetSoldeManuel(manuel);
    if (manuel)
        dmMain->GetMessage(714);
    else
        AfficherMessage(QStringLiteral("Le solde des classes 6 et 7 a déjà été validé."), mtWarning, mbOK);
    return false;
}

// A manual closing already known in memory is refused without a query. Any other state, even a
// closing flagged as done but not manual, is settled by the database check.
bool TdmAssistSolde67::ControlerSoldeManuel() {
    const TOrdanel& ordanel = EtablissementCourant->Ordanel;
    if (ordanel.Solde67() && ordanel.SoldeManuel()) {
        dmMain->GetMessage(714);
        return false;
    }
    return ControlerSolde67NonEffectue();
}

// Lines go first: they are found through a join on their entry, so deleting the entries first
// would leave no way to reach them by ORDANEL_ID.
void TdmAssistSolde67::SupprimerPropositions() {
    QSqlQuery qrMiseAJour(ConnexionPrincipale());
    Executer(qrMiseAJour,
             QStringLiteral("DELETE LES FROM LIGNES_ECRITURES_SOLDES LES"
                            " JOIN ECRITURES_SOLDES ES ON ES.ECRITURE_SOLDE_ID = LES.ECRITURE_SOLDE_ID"
                            " WHERE ES.ORDANEL_ID = :ORDANEL_ID"),
             ParametreOrdanel());
    Executer(qrMiseAJour, QStringLiteral("DELETE FROM ECRITURES_SOLDES WHERE ORDANEL_ID = :ORDANEL_ID"),
             ParametreOrdanel());
}

// Balances are taken as credit less debit. With expenses of 480 net debit and receipts of 700 net
// credit, the result is 220 and the EXCED account is used. Entry A debits it 480 and credits the
// expenses 480; entry B debits the receipts 700 and credits it 700. The result account ends with a
// credit of 220, which is the result.
TPropositionsSolde67 TdmAssistSolde67::CalculerPropositions() {
    // In one round trip: the accounts of classes 6 and 7 that have lines with their sums (rank 0, by number;
    // the lines summed by account on the covering account index), then the first account (lowest number,
    // whatever the server's order) of each result function: 'EXCED' (rank 1) and 'DEFIC' (rank 2).
    const QString compteFonction =
        QStringLiteral("(SELECT %1, CCG.COMPTE_CG_ID, CCG.NUMERO, NULL, NULL FROM COMPTES_CG CCG"
                       " JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
                       " AND FOC.FONCTION_ID = '%2' WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " ORDER BY CCG.NUMERO LIMIT 1)");
    // The inner join leaves out accounts without lines. The final ORDER BY also decides the order,
    // and so the numbers, of the closing lines.
    const auto qrTravail67 = OuvrirRequete(
        QStringLiteral(
            "SELECT 0 AS RANG, CCG.COMPTE_CG_ID, CCG.NUMERO, CAST(T.DEBIT AS DECIMAL(19,5)),"
            " CAST(T.CREDIT AS DECIMAL(19,5)) FROM COMPTES_CG CCG"
            " JOIN (SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT"
            " FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND (CCG.CLASSE = '6' OR CCG.CLASSE = '7')"
            " UNION ALL ") +
            compteFonction.arg(QStringLiteral("1"), FonctionExcedent) + QStringLiteral(" UNION ALL ") +
            compteFonction.arg(QStringLiteral("2"), FonctionDeficit) +
            QStringLiteral(" ORDER BY RANG, NUMERO"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});

    TPropositionsSolde67 propositions;
    QList<TLigneEcriture> debiteurs;
    QList<TLigneEcriture> crediteurs;
    Montant totalDebiteurs;
    Montant totalCrediteurs;
    bool soldeDebiteur = false;
    bool soldeCrediteur = false;
    // Indexed by rank; slot 0 is unused, and a value of 0 means that no account was found for the
    // function.
    int comptesResultat[3] = {0, 0, 0};
    while (Suivant(*qrTravail67)) {
        const int rang = qrTravail67->value(0).toInt();
        const int compte = qrTravail67->value(1).toInt();
        // Rows of rank 1 and 2 bring an account and no amounts, so they must not reach the balance
        // computation or the two flags.
        if (rang != 0) {
            comptesResultat[rang] = compte;
            continue;
        }
        // The result of the year is the sum of their balances.
        const Montant solde =
            Montant::depuisSql(qrTravail67->value(4)) - Montant::depuisSql(qrTravail67->value(3));
        propositions.Resultat += solde;
        if (solde.estNegatif()) {
            soldeDebiteur = true;
            // The line goes on the side opposite to the balance, which brings the account to zero:
            // a debit balance of 480 is credited 480.
            debiteurs << Ligne(compte, std::nullopt, -solde);
            // Subtracting the negative balance makes the total grow as a positive amount.
            totalDebiteurs -= solde;
        } else {
            // A zero balance counts as a credit balance for the kind of entries, but gets no line.
            soldeCrediteur = true;
            if (!solde.estNul()) {
                crediteurs << Ligne(compte, solde, std::nullopt);
                totalCrediteurs += solde;
            }
        }
    }
    // A zero result takes the deficit account.
    const bool excedent = propositions.Resultat > Montant();
    const QString fonction = excedent ? FonctionExcedent : FonctionDeficit;
    propositions.CompteResultat = comptesResultat[excedent ? 1 : 2];
    // The missing account is an error just for the function this result needs; the other function
    // may have none. Nothing has been written yet when this is thrown.
    if (propositions.CompteResultat == 0)
        throw Exception(QStringLiteral("Aucun compte de l'établissement %1 n'a la fonction %2 (compte de "
                                       "résultat %3) : les propositions d'écritures de solde ne peuvent "
                                       "pas être préparées.")
                            .arg(EtablissementCourant->Id, fonction,
                                 excedent ? QStringLiteral("excédentaire") : QStringLiteral("déficitaire")));

    // Debit balances only: entry A; credit balances only: entry B; any other case (no account at all
    // included): both.
    const bool creditsSeuls = soldeCrediteur && !soldeDebiteur;
    const bool debitsSeuls = soldeDebiteur && !soldeCrediteur;
    if (!creditsSeuls) {
        // The result account opens entry A as its debit line and closes entry B as its credit
        // line, so debits are listed before credits in both.
        debiteurs.prepend(Ligne(propositions.CompteResultat, totalDebiteurs, std::nullopt));
        NumeroterLignes(debiteurs);
        propositions.Ecritures << debiteurs;
    }
    if (!debitsSeuls) {
        crediteurs << Ligne(propositions.CompteResultat, std::nullopt, totalCrediteurs);
        NumeroterLignes(crediteurs);
        propositions.Ecritures << crediteurs;
    }
    return propositions;
}

// Stores each entry as a header, then its lines. The argument is modified: every line receives the
// identifier of its entry.
void TdmAssistSolde67::EcrirePropositions(TPropositionsSolde67& propositions) {
    QSqlQuery qrMiseAJour(ConnexionPrincipale());
    for (QList<TLigneEcriture>& lignes : propositions.Ecritures) {
        // The highest number is read again on each pass because the previous pass has just
        // inserted a header. With no entry stored yet, the two proposals become 1 and 2.
        const int numero =
            ValeurTexte(
                QStringLiteral("SELECT MAX(NUMERO) FROM ECRITURES_SOLDES WHERE ORDANEL_ID = :ORDANEL_ID"),
                ParametreOrdanel())
                .toInt() +
            1;
        // The identifier is obtained before the insert, since the header and its lines both need
        // it.
        const int ecriture = dmMain->NouvelIdentifiant();
        TParametresSql parametres = ParametreOrdanel();
        parametres.insert(QStringLiteral(":ECRITURE_SOLDE_ID"), ecriture);
        parametres.insert(QStringLiteral(":NUMERO"), numero);
        parametres.insert(QStringLiteral(":DATE_ECRITURE"), DateTravail);
        Executer(qrMiseAJour,
                 QStringLiteral(
                     "INSERT INTO ECRITURES_SOLDES (ECRITURE_SOLDE_ID, ORDANEL_ID, NUMERO,"
                     " DATE_ECRITURE) VALUES (:ECRITURE_SOLDE_ID, :ORDANEL_ID, :NUMERO, :DATE_ECRITURE)"),
                 parametres);
        for (TLigneEcriture& ligne : lignes)
            ligne.Ecriture = ecriture;
        InsererLignesPropositions(lignes);
    }
}

// Computing before writing means that a missing result account stops the work with nothing stored.
// Earlier proposals are not removed here: without a prior call to SupprimerPropositions, the new
// ones are added after them.
void TdmAssistSolde67::PreparerEcritures() {
    TPropositionsSolde67 propositions = CalculerPropositions();
    EcrirePropositions(propositions);
}

// All three output arguments are set on every path. The flag can become true in a single case: a
// general result of 0 with a budget result that is not 0.
void TdmAssistSolde67::ControlerCoherence(Montant& resultatGeneral, Montant& resultatBudgetaire,
                                          bool& incoherence) {
    resultatGeneral = ResultatComptable();
    resultatBudgetaire = ResultatExecutionBudgetaire(-1);
    incoherence = false;
    // A general result that differs from the budget result through entries outside the budget is not
    // reported; only a zero general result is checked against the result accounts.
    if (resultatGeneral == resultatBudgetaire || !resultatGeneral.estNul())
        return;
    // The result accounts' movements of the year (an entry without origin counts in neither sum).
    const auto requete = OuvrirRequete(
        QStringLiteral(
            "SELECT"
            " CAST(SUM(CASE WHEN ECR.ORIGINE <> 'BE' THEN IFNULL(LEC.DEBIT, 0) - IFNULL(LEC.CREDIT, 0)"
            " END) AS DECIMAL(19,5)),"
            " CAST(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN IFNULL(LEC.CREDIT, 0) - IFNULL(LEC.DEBIT, 0)"
            " END) AS DECIMAL(19,5))"
            " FROM COMPTES_CG CCG"
            " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CCG.COMPTE_REFERENCE_ID IN"
            " (SELECT COMPTE_REFERENCE_ID FROM FONCTION_COMPTE WHERE FONCTION_ID IN ('EXCED', 'DEFIC'))"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
    Montant s1;
    Montant s2;
    if (Suivant(*requete)) {
        s1 = Montant::depuisSql(requete->value(0));
        s2 = Montant::depuisSql(requete->value(1));
    }
    // s1 counts debit less credit and s2 credit less debit, so s1 - s2 is the net debit over both
    // groups. With a net debit of 190 outside 'BE' and a net credit of 40 in 'BE', the difference
    // is 150, which agrees with a budget result of 150 or -150 since signs are dropped.
    incoherence = (s1 - s2).valeurAbsolue() != resultatBudgetaire.valeurAbsolue();
}

// The rows come out entry by entry with their lines in order. The inner joins mean that an entry
// without lines is not printed.
void TdmAssistSolde67::SelectPropositions() {
    QSqlQuery qrEditionPropEcriture(ConnexionPrincipale());
    Executer(
        qrEditionPropEcriture,
        QStringLiteral("SELECT ES.DATE_ECRITURE, ES.NUMERO, LES.NUMERO_LIGNE, CCG.NUMERO AS NUMERO_COMPTE,"
                       " LES.REFERENCE, CCG.LIBELLE, LES.DEBIT, LES.CREDIT"
                       " FROM ECRITURES_SOLDES ES"
                       " JOIN LIGNES_ECRITURES_SOLDES LES ON LES.ECRITURE_SOLDE_ID = ES.ECRITURE_SOLDE_ID"
                       " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = LES.COMPTE_CG_ID"
                       " WHERE ES.ORDANEL_ID = :ORDANEL_ID"
                       " ORDER BY ES.DATE_ECRITURE, ES.NUMERO, LES.NUMERO_LIGNE"),
        ParametreOrdanel());
    // The source is kept in a member as well as given to the document.
    m_propositions = std::make_shared<TSourceRequete>(qrEditionPropEcriture);
    pprDocument.definirSource(m_propositions);
}

// Adds a service's result to the table and to the running totals, a positive one in SPE and a
// negative one in SPD. Only the last row is compared, so services with the same code must arrive
// one after another.
void TdmAssistSolde67::AjouterService(const QString& code, const QString& libelle, const Montant& resultat) {
    TObjetReport& totaux = m_totaux;
    if (!m_services.isEmpty() && m_services.constLast().Code == code) {
        // The same special service again (its expense and its receipt services): one net row.
        TObjetReport& dernier = m_services.last();
        // The row's old share leaves the totals before netting. A service at 300 that then
        // receives -450 nets to -150: SPE goes from 300 to 0 and SPD from 0 to 150, and the totals
        // follow.
        totaux.TotSPE -= dernier.SPE;
        totaux.TotSPD -= dernier.SPD;
        const Montant net =
            dernier.SPE + std::max(resultat, Montant()) - (dernier.SPD + std::max(-resultat, Montant()));
        dernier.SPE = std::max(net, Montant());
        dernier.SPD = std::max(-net, Montant());
        totaux.TotSPE += dernier.SPE;
        totaux.TotSPD += dernier.SPD;
        // When the two results cancel out, the row disappears; the totals need no correction
        // because both amounts just added were 0.
        if (dernier.SPE.estNul() && dernier.SPD.estNul())
            m_services.removeLast();
        return;
    }
    TObjetReport service;
    service.Code = code;
    service.Libelle = libelle;
    // At most one of the two is not 0, and both are held as positive amounts.
    service.SPE = std::max(resultat, Montant());
    service.SPD = std::max(-resultat, Montant());
    totaux.TotSPE += service.SPE;
    totaux.TotSPD += service.SPD;
    m_services << service;
}

// Totals and rows are cleared first, so the method can run again without adding to earlier
// figures.
void TdmAssistSolde67::CalculerVentilation() {
    m_totaux = TObjetReport();
    m_services.clear();
    // The left join keeps a reference that has no service; its identifier then reads as 0. A
    // reference with several services gives several neighbouring rows with one code, which
    // AjouterService merges.
    const auto qrEditionVentilation = OuvrirRequeteBudget(
        QStringLiteral("SELECT SR.CODE, SR.LIBELLE, S.SERVICE_ID FROM SERVICES_REFERENCES SR"
                       " LEFT JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
                       " WHERE SR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND SR.TYPE_SERVICE = 'S'"
                       " ORDER BY SR.ORDRE, SR.CODE"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
    struct TLigneService {
        QString Code;
        QString Libelle;
        int Service = 0;
    };
    // The rows are all copied before any budget result is computed, so that work does not run
    // while this query is still being read.
    QList<TLigneService> lignes;
    while (Suivant(*qrEditionVentilation))
        lignes << TLigneService{DroiteSansBlancs(qrEditionVentilation->value(0).toString()),
                                DroiteSansBlancs(qrEditionVentilation->value(1).toString()),
                                qrEditionVentilation->value(2).toInt()};
    for (const TLigneService& ligne : lignes) {
        const Montant resultat = ResultatExecutionBudgetaire(ligne.Service);
        if (!resultat.estNul())
            AjouterService(ligne.Code, ligne.Libelle, resultat);
    }
    // The block prints one line even without a special service.
    if (m_services.isEmpty()) {
        TObjetReport vide;
        vide.Code = QStringLiteral(" ");
        vide.Libelle = QStringLiteral(" ");
        m_services << vide;
    }
    const Montant resultat = ResultatComptable();
    // The general service is what remains of the accounting result. For a result of 1000 and a
    // budget figure of 200, SGE is 800 and SGD is 0; for 100 and 200, SGE is 0 and SGD is 100.
    const Montant serviceGeneral = resultat - ResultatExecutionBudgetaire(-2);
    m_totaux.SGE = std::max(serviceGeneral, Montant());
    m_totaux.SGD = std::max(-serviceGeneral, Montant());
    // The special services' totals are final at this point, so the general totals must stay after
    // the loop.
    m_totaux.TotGeneE = m_totaux.TotSPE + m_totaux.SGE;
    m_totaux.TotGeneD = m_totaux.TotSPD + m_totaux.SGD;
    m_totaux.ResultExercice = resultat;
}
